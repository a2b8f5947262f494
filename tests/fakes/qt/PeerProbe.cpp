// The peer probe for the Qt back end: window flags, geometry and the widget's own drawing, in
// device pixels: Qt's device-independent ones times the device pixel ratio.
#include "PeerProbe.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

namespace peer_probe {
namespace {

const QWidget* Widget(const TControl& Control) {
  return static_cast<const QWidget*>(Control.Handle());
}

double Ratio(const QWidget* widget) { return widget->devicePixelRatioF(); }

Size Device(QSize size, double ratio) {
  return {qRound(size.width() * ratio), qRound(size.height() * ratio)};
}

}  // namespace

Boxes FrameBoxes(const TForm& Form) {
  const Qt::WindowFlags flags = Widget(Form)->windowFlags();
  return {flags.testFlag(Qt::WindowSystemMenuHint) && flags.testFlag(Qt::WindowCloseButtonHint),
          flags.testFlag(Qt::WindowMinimizeButtonHint),
          flags.testFlag(Qt::WindowMaximizeButtonHint)};
}

Size ClientSize(const TForm& Form) { return Device(Widget(Form)->size(), Ratio(Widget(Form))); }

Size OuterSize(const TForm& Form) {
  return Device(Widget(Form)->frameGeometry().size(), Ratio(Widget(Form)));
}

Point Place(const TForm& Form) {
  const QPoint place = Widget(Form)->frameGeometry().topLeft();
  const double ratio = Ratio(Widget(Form));
  return {qRound(place.x() * ratio), qRound(place.y() * ratio)};
}

Size PrimaryScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return Device(screen->geometry().size(), screen->devicePixelRatio());
}

Picture Capture(const TControl& Control) {
  const QImage image =
      const_cast<QWidget*>(Widget(Control))->grab().toImage().convertToFormat(QImage::Format_RGB32);
  Picture picture{image.width(), image.height(), {}};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) picture.Pixels.push_back(image.pixel(x, y) & 0xFFFFFFu);
  return picture;
}

int PixelsPerInch(const TForm& Form) { return qRound(Ratio(Widget(Form)) * 96); }

int FontHeight(const TControl& Control) {
  const QFont font = Widget(Control)->font();
  return qRound(font.pixelSize() * Ratio(Widget(Control)));
}

}  // namespace peer_probe
