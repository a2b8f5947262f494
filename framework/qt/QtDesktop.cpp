// The program's place on the Linux desktop: the buses, checked before Qt waits on them; the
// desktop's dark or light preference, read from the desktop portal and followed; and the desktop
// entry named on the program's X11 windows.
#include <xcb/xcb.h>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <string>

#include "QtBackend.h"
#include "SessionBus.h"

namespace qt {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// How long the first window waits for the portal's answer as it is shown, and the start's
// question for its reply. The bus answers at once when no portal is there; a portal that is
// stuck answers later or never, and is asked again once the window is up.
constexpr int kPortalWaitMs = 40;

// How long the session bus, and the accessibility bus's launcher and the bus itself, may take
// together to answer the start's check. Working buses answer in well under a millisecond, loaded
// ones in a few.
constexpr std::chrono::milliseconds kBusesBound{250};

// The value of a Read reply: the portal's interface wraps it in a variant, and older portals
// wrap that once more.
std::optional<uint> SchemeOf(const QDBusMessage& Reply) {
  if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty()) return {};
  QVariant value = Reply.arguments().first();
  while (value.userType() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  bool ok = false;
  const uint scheme = value.toUInt(&ok);
  if (!ok) return {};
  return scheme;
}

// The question for the portal's color-scheme. A portal that is not running is not started for
// it: that would take longer than the window may wait, and the desktop starts its portal itself.
QDBusMessage ReadColorScheme() {
  QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettings,
                                                     QStringLiteral("Read"));
  read << kAppearance << kColorScheme;
  read.setAutoStartService(false);
  return read;
}

// Asks the portal for its color-scheme; the answer, whenever it comes, is followed. A portal
// that is missing, broken or answers nonsense leaves the window as the desktop's palette has it,
// and says nothing.
void AskColorScheme(QObject* Context) {
  const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(ReadColorScheme());
  auto* watcher = new QDBusPendingCallWatcher(call, Context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, Context, [Context, watcher] {
    Deliver(Context, [watcher] {
      const std::optional<uint> scheme = SchemeOf(watcher->reply());
      watcher->deleteLater();
      if (scheme) ShowInDesktopColorScheme(*scheme);
    });
  });
}

// Asks the portal again at each change of the setting, and once a portal starts.
void ListenForColorScheme() {
  QApplication* application = qApp;
  QDBusConnection bus = QDBusConnection::sessionBus();
  // A timer's slot stands in for a receiving slot of our own, which the signal connection
  // requires.
  auto* changed = new QTimer(application);
  changed->setSingleShot(true);
  changed->setInterval(0);
  QObject::connect(changed, &QTimer::timeout, application,
                   [application] { AskColorScheme(application); });
  bus.connect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"),
              {kAppearance, kColorScheme}, QString(), changed, SLOT(start()));
  auto* started = new QDBusServiceWatcher(kPortalService, bus,
                                          QDBusServiceWatcher::WatchForRegistration, application);
  QObject::connect(started, &QDBusServiceWatcher::serviceRegistered, changed,
                   qOverload<>(&QTimer::start));
  changed->start();
}

// Names the desktop entry on each top-level window before it maps, as Qt's Wayland plugin does
// by the application id: GNOME and KDE read these to pair an X11 window with its entry.
class DesktopEntryNamer : public QObject {
 public:
  DesktopEntryNamer(QObject* Parent, xcb_connection_t* Connection, const char* DesktopFileName)
      : QObject(Parent), connection_(Connection), name_(DesktopFileName) {
    const char* names[] = {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE", "UTF8_STRING"};
    xcb_intern_atom_cookie_t cookies[3];
    for (int i = 0; i < 3; ++i)
      cookies[i] =
          xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    for (int i = 0; i < 3; ++i) {
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookies[i], nullptr);
      atoms_[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
      std::free(reply);
    }
  }

 protected:
  // A widget's show event comes after its native window is made and before it maps.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Show && Watched->isWidgetType() &&
        static_cast<QWidget*>(Watched)->isWindow())
      Name(static_cast<xcb_window_t>(static_cast<QWidget*>(Watched)->winId()));
    return false;
  }

 private:
  void Name(xcb_window_t Window) {
    if (Window == XCB_WINDOW_NONE || atoms_[2] == XCB_ATOM_NONE) return;
    for (int i = 0; i < 2; ++i) {
      if (atoms_[i] == XCB_ATOM_NONE) continue;
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, Window, atoms_[i], atoms_[2], 8,
                          static_cast<uint32_t>(name_.size()), name_.data());
    }
    xcb_flush(connection_);
  }

  xcb_connection_t* connection_;
  std::string name_;
  xcb_atom_t atoms_[3] = {};
};

}  // namespace

void FollowDesktopColorScheme() {
  // Connecting to the bus and asking take a millisecond or so, and the answer may take up to
  // the bound: both are done beside the making of the window, which takes longer.
  platform_state->FirstSchemeAnswer = std::async(std::launch::async, [] {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::optional<uint>();
    return SchemeOf(bus.call(ReadColorScheme(), QDBus::Block, kPortalWaitMs));
  });
  // A program that ends before it shows a window waits for the question on its way out, before
  // the bus connection goes with the application.
  qAddPostRoutine([] {
    if (platform_state->FirstSchemeAnswer.valid()) platform_state->FirstSchemeAnswer.wait();
  });
  // The answer is taken as the first window is shown, before it maps, so that it shows in the
  // preferred colours from its first frame.
  AtFirstWindowEvent(QEvent::Show, [] {
    // The window waits no longer than the bound, whatever the bus does: an answer that comes
    // later is had by the question asked once the window is up.
    std::future<std::optional<uint>>& answer = platform_state->FirstSchemeAnswer;
    if (answer.wait_for(std::chrono::milliseconds(kPortalWaitMs)) == std::future_status::ready)
      if (const std::optional<uint> scheme = answer.get()) ShowInDesktopColorScheme(*scheme);
    // Changes are listened for once the window is up: subscribing takes round trips to the
    // bus. The setting is asked once more then, for a change or a portal that came meanwhile.
    AfterFirstFrame([] { ListenForColorScheme(); });
  });
}

bool UseDesktopBusesThatAnswer() {
  // Qt's bridge connects to the accessibility bus whatever the launcher's status where it is told
  // to, and on X11, where the launcher also names its bus on the root window.
  const QByteArray display_platform = qgetenv("QT_QPA_PLATFORM");
  const bool x11 = display_platform.isEmpty() || display_platform.startsWith("xcb");
  const linuxsys::DesktopBuses buses = linuxsys::CheckDesktopBuses(
      kBusesBound, x11 || qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
  if (buses.Session == linuxsys::SessionBus::Silent) {
    // An address that no transport has, so that the D-Bus library fails at once on it rather
    // than start a bus of its own, as it would without one. Screen readers are not reached then:
    // Qt 6.4 looks for the accessibility bus through the session bus, and where it is given the
    // address instead (AT_SPI_BUS_ADDRESS), its bridge misses its own signal to register there.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    backend::ReportError(
        "the session bus does not answer; the program starts without it, so screen readers are "
        "not reached and the desktop's dark or light preference is not followed.");
    return false;
  }
  if (buses.Accessibility == linuxsys::AccessibilityBus::Silent) {
    // Named this way, Qt's bridge asks neither the launcher nor the X server for the bus, and
    // its connection to this address fails at once; the bridge then stays off, as said above.
    qputenv("AT_SPI_BUS_ADDRESS", "disabled:");
    backend::ReportError(
        "the accessibility bus does not answer; the program starts without it, so screen "
        "readers are not reached.");
  }
  return true;
}

void NameDesktopEntry(const char* DesktopFileName) {
  const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  qApp->installEventFilter(new DesktopEntryNamer(qApp, x11->connection(), DesktopFileName));
}

}  // namespace qt
