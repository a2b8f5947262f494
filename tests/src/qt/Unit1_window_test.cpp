// Tests of what the Qt back end makes of the main window: widgets, places, fonts, focus.
#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "MainWindowFixture.h"

namespace {

QWidget* Widget(const TControl* control) { return static_cast<QWidget*>(control->Handle()); }

// Presses and releases a key on the widget that has the focus, as the keyboard would.
void PressKey(Qt::Key key) {
  QWidget* target = Widget(Form1)->focusWidget();
  ASSERT_NE(target, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
  QApplication::sendEvent(target, &release);
}

TEST_F(MainWindowTest, WindowHasACloseBoxButNoMinimiseOrMaximiseBox) {
  QWidget* window = Widget(Form1);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("簡易ストップウォッチ"));
  EXPECT_EQ(window->size(), QSize(284, 113));
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
}

TEST_F(MainWindowTest, ControlsSitWhereTheFormDefinitionPutsThem) {
  EXPECT_EQ(Widget(Form1->Button1)->geometry(), QRect(44, 24, 75, 25));
  EXPECT_EQ(Widget(Form1->Button2)->geometry(), QRect(44, 56, 75, 25));
  EXPECT_EQ(Widget(Form1->Panel1)->geometry(), QRect(140, 24, 105, 25));
  EXPECT_EQ(static_cast<QPushButton*>(Widget(Form1->Button1))->text(),
            QString::fromUtf8("スタート"));
  EXPECT_EQ(static_cast<QPushButton*>(Widget(Form1->Button2))->text(),
            QString::fromUtf8("ストップ"));
}

TEST_F(MainWindowTest, ControlsKeepTheirPlacesWhenTheWindowIsResized) {
  Widget(Form1)->resize(150, 60);
  QApplication::processEvents();
  EXPECT_EQ(Widget(Form1->Panel1)->geometry(), QRect(140, 24, 105, 25));
  EXPECT_EQ(Widget(Form1->Button2)->geometry(), QRect(44, 56, 75, 25));
}

TEST_F(MainWindowTest, OneJapaneseFaceOfTwelvePixelsDrawsEveryControl) {
  for (const TControl* control :
       {static_cast<const TControl*>(Form1), static_cast<const TControl*>(Form1->Button1),
        static_cast<const TControl*>(Form1->Button2),
        static_cast<const TControl*>(Form1->Panel1)}) {
    const QFont font = Widget(control)->font();
    EXPECT_EQ(font.pixelSize(), 12) << control->Name;
    const QFontInfo info(font);
    // The face actually used has the Japanese glyphs: no stand-in per character.
    EXPECT_TRUE(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Japanese))
        << control->Name << " is drawn in " << info.family().toStdString();
  }
}

TEST_F(MainWindowTest, ControlsFollowAFontChangeOfTheWindow) {
  TFont larger = Form1->Font();
  larger.Height = -20;
  Form1->SetFont(larger);
  EXPECT_EQ(Widget(Form1->Button1)->font().pixelSize(), 20);
  EXPECT_EQ(Widget(Form1->Panel1)->font().pixelSize(), 20);
}

TEST_F(MainWindowTest, TabMovesBetweenTheButtonsAndThePanelTakesNoFocus) {
  QWidget* button1 = Widget(Form1->Button1);
  QWidget* button2 = Widget(Form1->Button2);
  EXPECT_EQ(Widget(Form1->Panel1)->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Widget(Form1)->focusWidget(), button1);
  EXPECT_EQ(button1->nextInFocusChain(), button2);
  PressKey(Qt::Key_Tab);
  EXPECT_EQ(Widget(Form1)->focusWidget(), button2);
  PressKey(Qt::Key_Tab);
  EXPECT_EQ(Widget(Form1)->focusWidget(), button1);
}

TEST_F(MainWindowTest, SpaceClicksTheFocusedButton) {
  PressKey(Qt::Key_Space);  // on the start button, which has the focus
  EXPECT_EQ(Form1->Panel1->Caption(), "0.000 ");
  PressKey(Qt::Key_Tab);
  fake_counter::Advance(15'000'000);
  PressKey(Qt::Key_Space);
  EXPECT_EQ(Form1->Panel1->Caption(), "1.500 ");
}

TEST_F(MainWindowTest, ClickingTheNativeButtonsRunsTheHandlers) {
  static_cast<QPushButton*>(Widget(Form1->Button1))->click();
  fake_counter::Advance(625'000);
  static_cast<QPushButton*>(Widget(Form1->Button2))->click();
  EXPECT_EQ(Form1->Panel1->Caption(), "0.063 ");
  EXPECT_EQ(event_log::Take().back(), "tone 200 800");
}

TEST_F(MainWindowTest, DisplayIsWhiteAndReadsItsCaption) {
  Form1->Button1->Click();
  const QImage image = Widget(Form1->Panel1)->grab().toImage();
  // Inside the two-pixel edge and the one-pixel bevel, the display is white.
  EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white));
  EXPECT_EQ(Widget(Form1->Panel1)->property("text").toString(), QString("0.000 "));
}

// Wayland desktops find the window's menu entry, and its icon, by the desktop file name.
TEST_F(MainWindowTest, DesktopFileNameIsTheInstalledEntrys) {
  const QString entry = QStringLiteral(DESKTOP_ENTRY_DIR "/") + QGuiApplication::desktopFileName() +
                        QStringLiteral(".desktop");
  EXPECT_TRUE(QFileInfo::exists(entry)) << entry.toStdString() << " is not made for installing";
}

TEST_F(MainWindowTest, ClosingTheMainWindowHidesItAndEndsTheLoop) {
  // The close arrives while the loop runs, as the user's would; a loop the close does not end is
  // ended by the fallback instead, which the test then reports.
  QTimer::singleShot(0, Widget(Form1), [] { Widget(Form1)->close(); });
  bool fallback_ended_the_loop = false;
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, &fallback, [&fallback_ended_the_loop] {
    fallback_ended_the_loop = true;
    QCoreApplication::quit();
  });
  fallback.start(20'000);
  backend::RunMessageLoop();
  EXPECT_FALSE(fallback_ended_the_loop) << "closing the main window left the loop running";
  EXPECT_FALSE(Widget(Form1)->isVisible());
  EXPECT_FALSE(Form1->Visible());
  EXPECT_NE(Widget(Form1), nullptr);  // hidden, not destroyed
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
