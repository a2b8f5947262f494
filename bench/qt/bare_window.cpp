// A bare Qt window with the stopwatch's three widgets: the yardstick for its start-up and memory.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("簡易ストップウォッチ"));
  window.resize(284, 113);
  // The face the stopwatch itself ends up with on Debian, at the same character height.
  QFont font(QStringLiteral("IPAGothic"));
  font.setPixelSize(12);
  window.setFont(font);

  QPushButton start(QStringLiteral("スタート"), &window);
  start.setGeometry(44, 24, 75, 25);
  QPushButton stop(QStringLiteral("ストップ"), &window);
  stop.setGeometry(44, 56, 75, 25);
  QLabel display(QStringLiteral("Panel1"), &window);
  display.setGeometry(140, 24, 105, 25);
  display.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  display.setAutoFillBackground(true);
  QPalette white = display.palette();
  white.setColor(QPalette::Window, Qt::white);
  display.setPalette(white);

  window.show();
  return QApplication::exec();
}
