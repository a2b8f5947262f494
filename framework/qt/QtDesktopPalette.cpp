// The desktop's palette as it is now, and its dark and light variants, for following the
// desktop's dark or light preference.
#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>

#include <optional>

#include "QtBackend.h"

namespace qt {
namespace {

// The dark variant of the desktop's style for a desktop whose own palette is light: the colours
// Qt's GTK theme gives under Adwaita's dark variant, GNOME's own dark style.
QPalette DarkPalette() {
  const QColor text(0xf0, 0xf0, 0xf0), face(0x32, 0x32, 0x32), base(0x24, 0x24, 0x24);
  QPalette palette(text, face, QColor(0x4b, 0x4b, 0x4b), QColor(0x21, 0x21, 0x21),
                   QColor(0x26, 0x26, 0x26), text, QColor(0x4b, 0x4b, 0x4b), base, face);
  palette.setColor(QPalette::Midlight, QColor(0x2a, 0x2a, 0x2a));
  palette.setColor(QPalette::Shadow, QColor(0x19, 0x19, 0x19));
  palette.setColor(QPalette::AlternateBase, QColor(0x2b, 0x2b, 0x2b));
  palette.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
  palette.setColor(QPalette::HighlightedText, text);
  palette.setColor(QPalette::Link, QColor(0x30, 0x8c, 0xc6));
  palette.setColor(QPalette::PlaceholderText, text);
  const QColor disabled(0x82, 0x82, 0x82);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, disabled);
  palette.setColor(QPalette::Disabled, QPalette::Base, face);
  palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x91, 0x91, 0x91));
  return palette;
}

// The light variant for a desktop whose own palette is dark: the style's own, light, colours.
QPalette LightPalette() { return QApplication::style()->standardPalette(); }

bool IsDark(const QPalette& Palette) { return Palette.color(QPalette::Window).lightness() < 128; }

// Whether Qt took its theme from KDE's settings, as it decides: no other theme named, the
// desktop KDE, a Plasma session of version 5 or later.
bool QtFollowsKde() {
  const QByteArray theme = qgetenv("QT_QPA_PLATFORMTHEME");
  if (!theme.isEmpty() && theme != "kde") return false;
  const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP").toUpper();
  if (desktop.isEmpty() ? qEnvironmentVariableIsEmpty("KDE_FULL_SESSION") : desktop != "KDE")
    return false;
  return qEnvironmentVariableIntValue("KDE_SESSION_VERSION") >= 5;
}

// A colour of KDE's settings ("49,54,59"), the first of the configuration folders that has it.
std::optional<QColor> KdeColor(const QList<QSettings*>& Settings, const QString& Key) {
  for (QSettings* file : Settings) {
    const QStringList rgb = file->value(Key).toStringList();
    if (rgb.size() == 3) return QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
    if (file->contains(Key)) return std::nullopt;
  }
  return std::nullopt;
}

// KDE's colour scheme as its settings hold it now, made into a palette as Qt makes it at start.
QPalette KdePalette() {
  QList<QSettings*> settings;
  for (const QString& folder :
       QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
    if (const QString path = folder + QStringLiteral("/kdeglobals"); QFileInfo(path).isReadable())
      settings << new QSettings(path, QSettings::IniFormat);
  QPalette palette;
  const std::optional<QColor> button =
      KdeColor(settings, QStringLiteral("Colors:Button/BackgroundNormal"));
  if (!button) {
    palette = QPalette(QColor(223, 220, 217), QColor(214, 210, 208));  // KDE's defaults
  } else {
    palette.setBrush(QPalette::Button, *button);
    const struct {
      QPalette::ColorRole Role;
      const char* Key;
    } roles[] = {
        {QPalette::Window, "Colors:Window/BackgroundNormal"},
        {QPalette::Text, "Colors:View/ForegroundNormal"},
        {QPalette::WindowText, "Colors:Window/ForegroundNormal"},
        {QPalette::Base, "Colors:View/BackgroundNormal"},
        {QPalette::Highlight, "Colors:Selection/BackgroundNormal"},
        {QPalette::HighlightedText, "Colors:Selection/ForegroundNormal"},
        {QPalette::AlternateBase, "Colors:View/BackgroundAlternate"},
        {QPalette::ButtonText, "Colors:Button/ForegroundNormal"},
        {QPalette::Link, "Colors:View/ForegroundLink"},
        {QPalette::LinkVisited, "Colors:View/ForegroundVisited"},
        {QPalette::ToolTipBase, "Colors:Tooltip/BackgroundNormal"},
        {QPalette::ToolTipText, "Colors:Tooltip/ForegroundNormal"},
    };
    for (const auto& [role, key] : roles)
      if (const std::optional<QColor> color = KdeColor(settings, QString::fromLatin1(key)))
        palette.setBrush(role, *color);
    // The shades and disabled colours come from the button's, as Qt derives them.
    const bool light = button->value() > 128;
    const QColor dark = button->darker(light ? 200 : 50), mid = button->darker(light ? 150 : 75);
    const QColor lighter = button->lighter(light ? 200 : 50);
    const QColor midlight = button->lighter(light ? 150 : 75);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      palette.setBrush(QPalette::Disabled, role, dark);
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
      palette.setBrush(QPalette::Disabled, role, *button);
    palette.setBrush(QPalette::Disabled, QPalette::BrightText, QColor(Qt::white));
    palette.setBrush(QPalette::Disabled, QPalette::Highlight, mid);
    palette.setBrush(QPalette::Disabled, QPalette::HighlightedText, midlight);
    palette.setBrush(QPalette::Light, lighter);
    palette.setBrush(QPalette::Midlight, midlight);
    palette.setBrush(QPalette::Mid, mid);
    palette.setBrush(QPalette::Dark, dark);
  }
  qDeleteAll(settings);
  return palette;
}

}  // namespace

void ShowInDesktopColorScheme(uint Scheme) {
  if (platform_state->OwnPaletteSet) {
    QApplication::setPalette(QPalette());  // back to Qt's own, to look at it
    platform_state->OwnPaletteSet = false;
  }
  // Qt reads KDE's colour scheme once, at start; other desktops' themes it keeps up to date.
  std::optional<QPalette> palette;
  if (QtFollowsKde()) palette = KdePalette();
  const bool desktop_dark = IsDark(palette.value_or(QApplication::palette()));
  if (Scheme == kPreferDark && !desktop_dark) palette = DarkPalette();
  if (Scheme == kPreferLight && desktop_dark) palette = LightPalette();
  if (palette) {
    QApplication::setPalette(*palette);
    platform_state->OwnPaletteSet = true;
  }
}

}  // namespace qt
