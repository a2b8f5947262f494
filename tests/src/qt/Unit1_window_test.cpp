// What only the Qt back end has of the main window: its controls' places in a resized window,
// fonts from fontconfig, themes, the desktop entry and the icon. What both back ends show alike is
// read in Unit1_test.cpp.
#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include "Contrast.h"
#include "MainWindowFixture.h"
#include "MainWindowLayout.h"

namespace {

QWidget* Widget(const TControl* control) { return static_cast<QWidget*>(control->Handle()); }

TEST_F(MainWindowTest, ControlsKeepTheirPlacesWhenTheWindowIsResized) {
  Widget(Form1)->resize(150, 60);
  QApplication::processEvents();
  ASSERT_EQ(Form1->Controls().size(), main_window::kControls.size());
  for (size_t i = 0; i < main_window::kControls.size(); ++i) {
    const main_window::Control& e = main_window::kControls[i];
    SCOPED_TRACE(e.Name);
    EXPECT_EQ(Widget(Form1->Controls()[i])->geometry(), QRect(e.Left, e.Top, e.Width, e.Height));
  }
}

// The height is read by the shared tests; whether the face has the glyphs is fontconfig's matter.
TEST_F(MainWindowTest, OneJapaneseFaceDrawsEveryControl) {
  for (const TControl* control :
       {static_cast<const TControl*>(Form1), static_cast<const TControl*>(Form1->Button1),
        static_cast<const TControl*>(Form1->Button2),
        static_cast<const TControl*>(Form1->Panel1)}) {
    const QFontInfo info(Widget(control)->font());
    // The face actually used has the Japanese glyphs: no stand-in per character.
    EXPECT_TRUE(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Japanese))
        << control->Name << " is drawn in " << info.family().toStdString();
  }
}

TColor ToRgb(const QColor& color) {
  return static_cast<TColor>(color.red()) | static_cast<TColor>(color.green()) << 8 |
         static_cast<TColor>(color.blue()) << 16;
}

// Sets the application's palette for a test and puts the old one back, also on failure.
class ThemePalette {
 public:
  ThemePalette(QColor window, QColor text, QColor light, QColor dark) {
    QPalette palette = saved_;
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
      palette.setColor(role, window);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      palette.setColor(role, text);
    palette.setColor(QPalette::Light, light);
    palette.setColor(QPalette::Dark, dark);
    QApplication::setPalette(palette);
  }
  ~ThemePalette() { QApplication::setPalette(saved_); }
  ThemePalette(const ThemePalette&) = delete;
  ThemePalette& operator=(const ThemePalette&) = delete;

 private:
  const QPalette saved_ = QApplication::palette();
};

TEST_F(MainWindowTest, DisplayEdgeStandsOutUnderADarkTheme) {
  const ThemePalette palette(QColor(0x35, 0x35, 0x35), QColor(0xEE, 0xEE, 0xEE),
                             QColor(0x50, 0x50, 0x50), QColor(0x1B, 0x1B, 0x1B));
  Form1->Panel1->Update();
  const QImage image = Widget(Form1->Panel1)->grab().toImage();
  const QColor window = QApplication::palette().color(QPalette::Window);
  // Across the left edge, from the window's side to the face: some line differs from each.
  double from_window = 1, from_face = 1;
  for (int x = 0; x < 3; ++x) {
    const TColor pixel = ToRgb(image.pixelColor(x, 12));
    from_window = std::max(from_window, contrast::Ratio(pixel, ToRgb(window)));
    from_face = std::max(from_face, contrast::Ratio(pixel, clWhite));
  }
  EXPECT_GE(from_window, 1.5);
  EXPECT_GE(from_face, 3.0);
}

// Wayland desktops find the window's menu entry, and its icon, by the desktop file name.
TEST_F(MainWindowTest, DesktopFileNameIsTheInstalledEntrys) {
  const QString entry = QStringLiteral(DESKTOP_ENTRY_DIR "/") + QGuiApplication::desktopFileName() +
                        QStringLiteral(".desktop");
  EXPECT_TRUE(QFileInfo::exists(entry)) << entry.toStdString() << " is not made for installing";
}

TEST_F(MainWindowTest, WindowIconHoldsItsFiveImagesTheRightWayUp) {
  const QIcon icon = Widget(Form1)->windowIcon();
  QList<QSize> sizes = icon.availableSizes();
  std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
  EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {256, 256}}));
  // The 48-pixel bitmap must match the 256-pixel PNG scaled down: a bitmap read upside down
  // or with its colours swapped would not.
  const QImage bitmap = icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage scaled = icon.pixmap(256, 256)
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32)
                            .scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  ASSERT_EQ(bitmap.size(), QSize(48, 48));
  long difference = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const QRgb a = bitmap.pixel(x, y), b = scaled.pixel(x, y);
      difference += std::abs(qAlpha(a) - qAlpha(b)) + std::abs(qRed(a) - qRed(b)) +
                    std::abs(qBlue(a) - qBlue(b));
    }
  EXPECT_LT(difference / (48 * 48), 24) << "mean difference per pixel";
}

}  // namespace
