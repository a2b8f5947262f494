// A bare Qt window with the stopwatch's three widgets: the yardstick for its start-up and memory.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "FormLayout.h"

namespace {

void Place(QWidget& widget, const form_layout::Box& box) {
  widget.setGeometry(box.Left, box.Top, box.Width, box.Height);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("簡易ストップウォッチ"));
  window.resize(form_layout::ClientWidth, form_layout::ClientHeight);
  // The face the stopwatch itself ends up with on Debian, at the same character height.
  QFont font(QStringLiteral("IPAGothic"));
  font.setPixelSize(12);
  window.setFont(font);

  QPushButton start(QStringLiteral("スタート"), &window);
  Place(start, form_layout::Button1);
  QPushButton stop(QStringLiteral("ストップ"), &window);
  Place(stop, form_layout::Button2);
  QLabel display(QStringLiteral("Panel1"), &window);
  Place(display, form_layout::Panel1);
  display.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  display.setAutoFillBackground(true);
  QPalette white = display.palette();
  white.setColor(QPalette::Window, Qt::white);
  display.setPalette(white);

  window.show();
  return QApplication::exec();
}
