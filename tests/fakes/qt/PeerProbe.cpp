// The peer probe for the Qt back end: window flags, geometry and the widget's own drawing.
#include "PeerProbe.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

namespace peer_probe {
namespace {

const QWidget* Widget(const TControl& Control) {
  return static_cast<const QWidget*>(Control.Handle());
}

}  // namespace

Boxes FrameBoxes(const TForm& Form) {
  const Qt::WindowFlags flags = Widget(Form)->windowFlags();
  return {flags.testFlag(Qt::WindowSystemMenuHint) && flags.testFlag(Qt::WindowCloseButtonHint),
          flags.testFlag(Qt::WindowMinimizeButtonHint),
          flags.testFlag(Qt::WindowMaximizeButtonHint)};
}

Size ClientSize(const TForm& Form) {
  const QSize size = Widget(Form)->size();
  return {size.width(), size.height()};
}

Size OuterSize(const TForm& Form) {
  const QSize size = Widget(Form)->frameGeometry().size();
  return {size.width(), size.height()};
}

Point Place(const TForm& Form) {
  const QPoint place = Widget(Form)->frameGeometry().topLeft();
  return {place.x(), place.y()};
}

Size PrimaryScreen() {
  const QSize size = QGuiApplication::primaryScreen()->geometry().size();
  return {size.width(), size.height()};
}

Picture Capture(const TControl& Control) {
  const QImage image =
      const_cast<QWidget*>(Widget(Control))->grab().toImage().convertToFormat(QImage::Format_RGB32);
  Picture picture{image.width(), image.height(), {}};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) picture.Pixels.push_back(image.pixel(x, y) & 0xFFFFFFu);
  return picture;
}

}  // namespace peer_probe
