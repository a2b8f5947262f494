// The Qt back end's platform side: the application object, message loop, errors, locale.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <xcb/xcb.h>
#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QStringList>

#include "Backend.h"
#include "DecimalSeparator.h"
#include "Identity.h"
#include "LocaleData.h"
#include "Messages.h"
#include "QtBackend.h"

namespace qt {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one the back end has.
PlatformState* platform_state = nullptr;

namespace {

// A message of Qt's as part of a line: its line breaks and final full stop dropped.
QString Clause(const QString& Text) {
  QString clause = Text.simplified();
  if (clause.endsWith(u'.')) clause.chop(1);
  return clause;
}

// A plain missing display: the X11 plugin, the only one tried, found no display to connect to.
bool NoDisplayToConnectTo() {
  int plugins_failed = 0;
  bool display_missing = false;
  for (const PlatformState::StartupMessage& message : platform_state->StartupLines) {
    if (message.Category == "qt.qpa.plugin") ++plugins_failed;
    if (message.Category == "qt.qpa.xcb" &&
        message.Text.startsWith(u"could not connect to display"))
      display_missing = true;
  }
  return display_missing && plugins_failed == 1;
}

// While Qt starts, its messages are kept; a fatal one means no platform plugin could start, and
// Qt would abort after it. Say why, in one sentence for a plain missing display, else in one
// line of Qt's words (what failed, then which plugins there are), and leave with an error code
// instead.
void StartupMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (Type != QtFatalMsg) {
    platform_state->StartupLines.push_back(
        {Context.category != nullptr ? Context.category : "", Text});
    return;
  }
  if (NoDisplayToConnectTo()) {
    backend::ReportError("no display could be opened; start it from a graphical session.");
    std::_Exit(1);
  }
  const QStringList lines = Text.split(u'\n', Qt::SkipEmptyParts);
  QStringList reasons;
  for (const PlatformState::StartupMessage& message : platform_state->StartupLines)
    reasons << Clause(message.Text);
  reasons.removeAll(QString());
  if (reasons.isEmpty()) reasons << Clause(lines.value(0));
  // Qt ends with the platform plugins there are to choose from, the line's last clause.
  if (lines.size() > 1) reasons << Clause(lines.last());
  backend::ReportError("Qt could not start: " + reasons.join(QStringLiteral("; ")).toStdString() +
                       ".");
  std::_Exit(1);
}

// Whether a message of Qt's tells that the display is lost. Where the X11 plugin's connection
// has failed, any message stands for the loss: the plugin's own "The X11 connection broke", and
// whatever the GUI thread warns about when it meets the failed connection first (an icon
// "exceeding" a request length of 0). The Wayland plugin is known by its words.
bool DisplayLost(const QString& Text) {
  xcb_connection_t* connection = platform_state->XConnection.load();
  if (connection != nullptr) return xcb_connection_has_error(connection) != 0;
  return Text.startsWith(u"The Wayland connection broke");
}

// Once running, the X11 and Wayland plugins report a lost display in a warning, then Qt or Xlib
// prints more and calls exit(). End here instead, with one line and without running exit
// handlers under the windows that are still up.
void RunningMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (DisplayLost(Text)) {
    // The plugins' threads may each see the loss: the first says so and ends the process, and
    // any other waits here for that end, never unlocked, so that the line is said once.
    static std::mutex ending;
    ending.lock();
    backend::ReportError("the connection to the display was lost; the program ends.");
    std::_Exit(1);
  }
  platform_state->ChainedHandler(Type, Context, Text);
}

// In a Wayland session that also has an X server (XWayland, which GNOME and KDE start), runs
// through X11: there the window is centred where the program puts it and shows the whole title,
// which Wayland does not let a program ask for. Where the X server's windows would be stretched
// to a larger scale, and blurred, or where no X server answers, or there is none, Wayland
// serves. A platform the user names wins.
void ChooseDisplayPlatform() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland")
    return;
  const bool through_x = !qEnvironmentVariableIsEmpty("DISPLAY") && XServerDrawsAtFullDensity();
  qputenv("QT_QPA_PLATFORM", through_x ? "xcb;wayland" : "wayland");
}

// The small images go on the window before it maps. The large one takes milliseconds to decode
// and hundreds of kilobytes to send to the display, so it joins them once the first window has
// painted.
constexpr std::uint32_t kIconBeforeFirstFrame = 48;

// Makes every change to the process's environment, its variables and its C locale, that the
// program makes, and the one Qt's X11 plugin would make later (taking out the launcher's startup
// ID). glibc's setenv, unsetenv and setlocale are not safe while another thread reads them, and
// from the fonts' loader on other threads do (the loader, Qt's own, the portal's question): so
// this runs before any of them starts, and nothing after it changes the environment. (Qt's
// application sets the C locale from the environment once more as it is made: to the same
// locale as here, which changes nothing.)
// Says whether the session bus is to be used.
bool SettleEnvironment() {
  ChooseDisplayPlatform();
  TakeStartupId();
  // Where the user's locale is not installed, the C library falls back to plain ASCII, and the
  // window title the window manager reads would be garbled: keep UTF-8 for the characters.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs yet, as said above.
  if (std::setlocale(LC_ALL, "") == nullptr) (void)std::setlocale(LC_CTYPE, "C.UTF-8");
  KeepGtkOffTheAccessibilityBus();
  return UseDesktopBusesThatAnswer();
}

}  // namespace
}  // namespace qt

void backend::InitializePlatform() {
  // A second application would share Qt's process-wide parts with the first, and its state
  // would stand in for the first one's under the forms that use it.
  if (qt::platform_state != nullptr)
    throw EPlatformError("the platform is already initialised; finalise it first.");
  qt::platform_state = new qt::PlatformState;
  qt::PlatformState& state = *qt::platform_state;
  state.ChainedHandler = qInstallMessageHandler(qt::StartupMessages);
  const bool session_bus = qt::SettleEnvironment();  // before any other thread
  qt::PreloadFonts();
  state.Application = std::make_unique<QApplication>(state.Argc, state.Argv);
  qt::InstallAccessibility();
  if (const auto* x11 = state.Application->nativeInterface<QNativeInterface::QX11Application>())
    state.XConnection = x11->connection();
  qInstallMessageHandler(qt::RunningMessages);
  state.StartupLines = {};
  // The framework ends the loop when the main form closes, not when the last window does.
  QApplication::setQuitOnLastWindowClosed(false);
  QGuiApplication::setDesktopFileName(QString::fromUtf8(identity::kApplicationId));
  qt::NameDesktopEntry(identity::kApplicationId);
  qt::CompleteStartupNotification();
  if (session_bus) qt::FollowDesktopColorScheme();
  QApplication::setWindowIcon(qt::ApplicationIcon(qt::kIconBeforeFirstFrame));
  qt::AfterFirstFrame([] { QApplication::setWindowIcon(qt::ApplicationIcon(UINT32_MAX)); });
}

void backend::RunMessageLoop() { QApplication::exec(); }

void backend::QuitMessageLoop() { QCoreApplication::quit(); }

void backend::FinalizePlatform() {
  // Also after an InitializePlatform that failed half-way, as RunProgram calls it then too.
  if (qt::platform_state == nullptr) return;
  qt::PlatformState& state = *qt::platform_state;
  state.XConnection = nullptr;  // the application closes it
  qt::AwaitFontconfig();        // a program that ends before it draws leaves it loading
  // What goes with the application (its post routines, the filters it owns) still finds the
  // rest of the state.
  state.Application.reset();
  // Qt's handler as it was before InitializePlatform: a next InitializePlatform in the same
  // process chains to it, not to ours.
  qInstallMessageHandler(state.ChainedHandler);
  delete qt::platform_state;
  qt::platform_state = nullptr;
}

void backend::ReportError(const std::string& Message) {
  // A message that cannot be written (standard error closed or full) is dropped: there is
  // nowhere else to say it.
  (void)std::fputs(common::MessageLine(Message).c_str(), stderr);
}

TFormatSettings backend::UserFormatSettings() {
  TFormatSettings settings;
  const std::string name = linuxsys::NumericLocaleName();
  if (name.empty()) return settings;
  // The C library's data, as the desktop's other programs show it; Qt's where it has none.
  std::string separator = linuxsys::DecimalSeparatorOf(name);
  if (separator.empty())
    separator = QLocale(QString::fromLocal8Bit(name.c_str())).decimalPoint().toStdString();
  settings.DecimalSeparator = common::ShowableDecimalSeparator(separator);
  return settings;
}
