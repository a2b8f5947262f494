// Colours for the Qt back end: RGB values as they are, system colours from the application's
// palette.
#include <QApplication>

#include "QtBackend.h"

namespace qt {

QColor ToQColor(TColor Color) {
  if (!IsSystemColor(Color))
    return QColor(static_cast<int>(Color & 0xFF), static_cast<int>((Color >> 8) & 0xFF),
                  static_cast<int>((Color >> 16) & 0xFF));
  return QApplication::palette().color(PaletteRole(SystemColorOf(Color)));
}

QPalette::ColorRole PaletteRole(TSystemColor Element) {
  switch (Element) {
    case TSystemColor::WindowText:
      return QPalette::WindowText;
    case TSystemColor::BtnFace:
      return QPalette::Button;
    case TSystemColor::BtnShadow:
      return QPalette::Dark;
    case TSystemColor::BtnText:
      return QPalette::ButtonText;
    case TSystemColor::BtnHighlight:
      return QPalette::Light;
  }
  // Only SystemColor makes system colours, so this is a colour made some other way.
  throw Exception("not one of the framework's system colours");
}

}  // namespace qt
