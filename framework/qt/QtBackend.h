// The Qt back end's internal pieces, shared by its source files; outside this folder only its
// tests and probes include it.
//
// Contract: implements framework/common/Backend.h with Qt 6 Widgets, all of it but the parts
// Linux's system layer answers for every toolkit (framework/linux/LinuxExecutable.cpp): the
// executable's title, and its resources, carried as embedded data (embed_resources() in CMake).
// Strings are UTF-8 in the framework and QString here. The program's names come from
// Identity.h. The back end's own pieces are in namespace qt; the functions of the contract it
// defines keep the contract's namespace, backend. All its state is one PlatformState, made by
// InitializePlatform, which refuses a second one while it lives, and deleted whole by
// FinalizePlatform, the application first.
//
// Implemented:
//  - TForm: a top-level widget; caption, the title bar's boxes from BorderIcons (as hints to the
//    window manager), a sizeable frame, no scroll bars; client size, colour and font from the
//    form; placed by its Position, centred by the outer size once the window manager's frame is
//    known; the window icon from the pictures "MAINICON.<n>"; the desktop file name for Wayland and
//    on X11 windows (_GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE); the system colours from the
//    application's palette, each TSystemColor from a role of its own (PaletteRole), in the dark
//    or light variant the desktop portal prefers, or in the desktop's palette as it is then,
//    followed while the program runs (KDE's colour scheme read afresh at each change);
//    fsStayOnTop as Qt::WindowStaysOnTopHint, given to a shown window's native window directly.
//  - TButton: QPushButton; clicked -> Click(). Space clicks the focused button.
//  - TPanel: a QLabel underneath that paints the look of Appearance.h itself; screen readers
//    see it as the status bar, named by its caption, and hear each caption that Announcement.h
//    calls news, announced as a notification (QtAccessibility.cpp). The form is a frame to them.
//  - Keyboard: focus to the first control in tab order when shown; Tab follows the tab order.
//  - Context menus (QtMenu.cpp): a QMenu made at each request (a right click, the Menu key as
//    the platform plugin passes it on, or Shift+F10, caught with the key preview) and gone once
//    closed; its actions are the items, greyed and checked as OnPopup leaves them, their '&'
//    the access key. Screen readers meet the menu and its items through Qt's accessibility
//    events (Qt keeps popups out of the application's tree), by their captions.
//  - Key preview (QtKeys.cpp): an event filter on the form's QWindow, which receives each key
//    before the focused widget; a key the form takes goes no further.
//  - The clipboard (QtClipboard.cpp): QClipboard, made at the first copy; on X11 the primary
//    selection too.
//  - The loop ends only when the main form closes (not when the last window does).
//  - Startup notification on X11: the launcher that gave a startup ID is told, with it, once
//    the first window has painted (QtStartupNotification.cpp).
//  - Format settings from LC_ALL, LC_NUMERIC or LANG, read at start-up (the C library's data for
//    that locale where it is installed, from framework/linux/LocaleData.h, Qt's where not, "."
//    for an absurd one); error reports on stderr; one sentence and exit code 1 where no display
//    can be opened, the display goes away, or too few file descriptors are free to start;
//    without the session bus, and so without screen readers and the portal, where it does not
//    answer the start's check, with one sentence;
//    through X11 in a Wayland session that has an X server drawing at the screens' full
//    density, else natively on Wayland.
//  - The tone's hold (QtHold.cpp): the tone sounds on a thread of its own while a local loop
//    without user input paints the window and answers screen readers; the events of ours that
//    run framework code meanwhile (clicks, close requests, timers) wait until it has ended.
//  - Display scaling: Qt's own, by the screen's device pixel ratio; the form's design pixels are
//    Qt's device-independent pixels, so places, sizes, fonts and the panel's edges scale alike.
// Not implemented: scroll bars, owned (non-main) form placement, Enter as a click, a change of
// the format settings while the program runs, the form's items in its window menu (the window
// managers draw that menu with items of their own, keeping the window on top among them), a
// clipboard that another program keeps from us (X11 and Wayland have none).
//
// Files, named by concern as in every back end:
//  - QtForm.cpp, QtButton.cpp, QtPanel.cpp: the peers of TForm, TButton and TPanel;
//  - QtFont.cpp: fonts; QtColor.cpp: colours, system colours among them;
//  - QtHold.cpp: the tone's hold and Deliver, the gate into framework code;
//    QtAccessibility.cpp: what screen readers see;
//  - QtMenu.cpp: context menus; QtKeys.cpp: the key preview; QtClipboard.cpp: the clipboard;
//  - QtPlatform.cpp: the platform's state, the application object, the message loop, error
//    reports, format settings;
//  - QtIcon.cpp: the program's icon, from the PNG pictures the executable carries;
//  - QtEntry.cpp: the process entry;
//  - Qt's alone: QtDesktop.cpp, the session bus's check, the desktop's colour scheme and entry;
//    QtDesktopPalette.cpp, the desktop's palette and its variants; QtDisplayChoice.cpp,
//    X11 or Wayland; QtStartupNotification.cpp, the launcher's startup notification;
//    QtFirstEvent.cpp, what waits for the first window's show or first frame.
//
// Every call from a Qt slot or event handler into framework code goes through Deliver (and so
// through common::Guarded, so no exception leaves Qt's event handling). Painting
// and placing the window call framework code directly: they only read the controls, and painting
// must go on during the hold.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include "Backend.h"
#include "Framework.h"
#include "Identity.h"
#include "Runtime.h"

struct xcb_connection_t;

namespace qt {

// The back end's state, all of it in one place, each part kept by the file of its concern. Made
// by backend::InitializePlatform, which refuses a second one while it lives, and undone whole by
// backend::FinalizePlatform: a platform made again in the same process (the tests make several)
// starts as the first did.
struct PlatformState {
  // QtPlatform.cpp. The command line is the program's own business and it reads none: Qt sees
  // only the name, which it gives the window as its class and the accessibility bus as the
  // application's name; Qt keeps both for the application's life.
  std::string ProgramName = identity::kProgramName;
  int Argc = 1;
  char* Argv[2] = {ProgramName.data(), nullptr};
  // What Qt said while it started, kept in case it fails: its warnings give the reason.
  struct StartupMessage {
    std::string Category;
    QString Text;
  };
  std::vector<StartupMessage> StartupLines;
  // Qt's message handler as it was before ours, which ours hands what it does not end on.
  QtMessageHandler ChainedHandler = nullptr;
  // The X11 plugin's connection, while the application has one.
  std::atomic<xcb_connection_t*> XConnection{nullptr};
  // Deleted by FinalizePlatform once the forms are gone, before the rest of the state, which
  // what goes with it (its post routines, the filters it owns) still uses.
  std::unique_ptr<QApplication> Application;

  // QtHold.cpp: whether the tone holds the program, and what came for framework code meanwhile.
  struct Delivery {
    QPointer<QObject> Context;
    std::function<void()> Action;
  };
  bool Holding = false;
  std::vector<Delivery> Held;

  // QtFont.cpp: fontconfig's loading beside the start, the family found for each font asked for
  // (by name and character set), the characters known to be drawable, and whether the window's
  // undrawable characters have been told of.
  std::jthread FontconfigLoader;
  QHash<QString, QString> Families;
  QSet<char32_t> Drawable;
  bool MissingGlyphsTold = false;

  // QtStartupNotification.cpp: the ID the launcher gave, until the launcher has been told.
  std::string StartupId;

  // QtDesktop.cpp: the answer to the start's question to the portal, until it is taken.
  std::future<std::optional<uint>> FirstSchemeAnswer;
  // QtDesktopPalette.cpp: whether the palette in use is one of ours rather than the one Qt has
  // from the desktop.
  bool OwnPaletteSet = false;
};

// The platform while it lives, or null: before InitializePlatform and after FinalizePlatform.
// Not a static object: Qt's X11 plugin leaves with exit() when it loses the display, and exit
// would then destroy a static state's application under the forms that still use it.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one the back end has.
extern PlatformState* platform_state;

// Runs framework code for an event, through Guarded: at once, or when the tone holds the
// program, after the hold, from the main loop and in the order the events came. Context is the
// object the event came to; the action is dropped if it is gone by then.
void Deliver(QObject* Context, std::function<void()> Action);

// Screen readers (QtAccessibility.cpp). InstallAccessibility comes after the application object,
// whose own factory it overrides, and before any widget; ExposeAs
// gives a widget of ours the role readers see, before it is shown.
void InstallAccessibility();
void ExposeAs(QWidget* Widget, QAccessible::Role Role);
// A widget beside the panel that speaks through screen readers, and a text for it to speak now.
QWidget* NewAnnouncer(QWidget* Parent);
void Announce(QWidget* Announcer, const QString& Text);

// A form's context menus (QtMenu.cpp): opens the menu that a request from Source, a widget of
// the form's or the form's own, opens, at Global on the screen; false where there is none.
bool OpenContextMenu(TForm& Form, QWidget* FormWidget, const QWidget* Source, QPoint Global);
// Shows the keys pressed in the form's window to its key preview first, and opens the context
// menu for Shift+F10 (QtKeys.cpp); once the form's window exists, from its first show.
void WatchKeys(TForm& Form, QWidget* FormWidget);

// Keeps GTK, which Qt's GTK platform theme starts, off the accessibility bus, where it would add
// an application of its own with nothing in it beside the program's. It changes the process's
// environment: QtPlatform.cpp's SettleEnvironment runs it.
void KeepGtkOffTheAccessibilityBus();

// The palette colour behind a system colour, or the RGB value itself.
QColor ToQColor(TColor Color);
// The palette role that holds a system colour: each has its own, none is a fallback.
QPalette::ColorRole PaletteRole(TSystemColor Element);

// The font drawn for a framework font: the named family where it is installed, otherwise the
// best match fontconfig offers for it with the font's language, so that one face draws all text.
QFont ToQFont(const TFont& Font);

// Says once, on standard error, when no installed font has some of the characters of a text
// the window shows: they would be drawn as boxes, and nothing else tells the user why.
void ReportMissingGlyphs(const QString& Text);

// Runs the action once, through Deliver, at the first event of the type that comes to a
// top-level widget, before the widget handles it: QEvent::Show, before the first window maps
// (QtFirstEvent.cpp).
void AtFirstWindowEvent(QEvent::Type Type, std::function<void()> Action);
// Runs the action once the first window has painted and that frame has gone to the display:
// for work the window need not wait for.
void AfterFirstFrame(std::function<void()> Action);

// Startup notification (QtStartupNotification.cpp). TakeStartupId takes the ID a launcher gave
// out of the environment, which Qt's X11 plugin would take out itself while other threads read
// it: QtPlatform.cpp's SettleEnvironment runs it. CompleteStartupNotification, once the
// application is made, tells the launcher on X11 that the program has started, after its first
// window has painted.
void TakeStartupId();
void CompleteStartupNotification();

// Finds out within a bound whether the session bus answers, and where accessibility is on
// whether the accessibility bus does, before Qt waits on them without one. Qt is kept off one
// that does not answer, and one sentence on standard error says what is not reached. It changes
// the environment: QtPlatform.cpp's SettleEnvironment runs it. Whether the session bus is to be
// used (QtDesktop.cpp).
bool UseDesktopBusesThatAnswer();

// The desktop portal's values of the colour scheme.
constexpr uint kPreferDark = 1, kPreferLight = 2;  // 0: no preference

// Shows the windows in the colours the desktop gives its programs under the portal's colour
// scheme: dark for a preference for dark, light for light, and otherwise the desktop's own
// palette as it is now, not as it was at start (QtDesktopPalette.cpp). The forms re-read their
// colours on the palette's change.
void ShowInDesktopColorScheme(uint Scheme);

// Asks the desktop portal for its dark or light preference beside the making of the window,
// waiting for it only briefly, shows the windows in that variant from the first one's first
// frame and follows its changes (QtDesktop.cpp).
void FollowDesktopColorScheme();

// Names the desktop entry on every top-level X11 window before it maps (QtDesktop.cpp).
void NameDesktopEntry(const char* DesktopFileName);

// In a Wayland session: whether its X server draws at the full density of every screen, where
// the compositor does not stretch its windows (QtDisplayChoice.cpp).
bool XServerDrawsAtFullDensity();

// The program's icon from its pictures "MAINICON.1", "MAINICON.2" and so on, those up to Largest
// pixels wide (QtIcon.cpp).
QIcon ApplicationIcon(std::uint32_t Largest);

// Starts loading fontconfig's configuration and caches beside the caller, so that the first
// font match finds them ready instead of waiting for them.
void PreloadFonts();
// Waits for that loading, if it is still going: before the first match, and before the
// application, whose font database uses fontconfig, goes.
void AwaitFontconfig();

// The widget of the form that holds the control.
inline QWidget* ParentWidget(const TControl& Control) {
  return static_cast<QWidget*>(Control.Parent()->Handle());
}

// The peer of a control inside a form: a widget placed, lettered and drawn from the control's
// properties. The peer owns the widget; the guard covers a parent that went first.
template <class Widget>
class ChildPeer : public backend::ControlPeer {
 public:
  ChildPeer(const TControl& Control, Widget* ControlWidget)
      : control_(Control), widget_(ControlWidget) {
    widget_->setObjectName(QString::fromStdString(control_.Name));
    // Placed before it is shown: a child shown without a size of its own is given its size
    // hint, which measures its text and so loads a font before the window is on the screen.
    widget_->setGeometry(control_.Left(), control_.Top(), control_.Width(), control_.Height());
    widget_->show();
  }
  ~ChildPeer() override { delete widget_.data(); }

  void* Handle() const override { return widget_.data(); }

  void Sync() override {
    if (widget_ == nullptr) return;
    widget_->setGeometry(control_.Left(), control_.Top(), control_.Width(), control_.Height());
    widget_->setFont(ToQFont(control_.EffectiveFont()));
    const QString caption = QString::fromStdString(control_.Caption());
    widget_->setText(caption);
    ReportMissingGlyphs(caption);
    // Drawn anew for what the widget's own setters leave alone: a colour, a panel's bevels and
    // alignment, or an unchanged text.
    widget_->update();
  }

  void Repaint() override {
    // Paints and flushes to the display at once, without running the event loop: clicks that
    // wait in the queue must not be handled in the middle of a handler.
    if (widget_ != nullptr) widget_->repaint();
  }

 private:
  const TControl& control_;
  QPointer<Widget> widget_;
};

}  // namespace qt
