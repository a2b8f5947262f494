// Startup notification: the launcher's startup ID, taken out of the environment before any
// thread starts, and the launcher told once the window is up, so that its busy cursor ends.
#include <xcb/xcb.h>
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QtBackend.h"

namespace qt {
namespace {

// A value as the protocol writes it: as it is, or quoted where a blank would end it early and
// a quote or backslash would be read as quoting, with those two escaped.
std::string ProtocolValue(const std::string& Value) {
  if (Value.find_first_of(" \"\\") == std::string::npos) return Value;
  std::string quoted = "\"";
  for (const char c : Value) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* Connection, const char* Name) {
  return xcb_intern_atom(Connection, 0, static_cast<uint16_t>(std::strlen(Name)), Name);
}

xcb_atom_t AtomOf(xcb_connection_t* Connection, xcb_intern_atom_cookie_t Cookie) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(Connection, Cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Sends a message of the protocol to the launchers listening on the window's root window: its
// text and the terminating NUL, 20 bytes to a client message, the first of the type that begins
// a message. The window, the sender's own, tells one message's parts from another's.
void SendStartupMessage(xcb_connection_t* Connection, xcb_window_t Window,
                        const std::string& Message) {
  // Asked together, answered in one round trip.
  const xcb_intern_atom_cookie_t begin_cookie = AskAtom(Connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_intern_atom_cookie_t more_cookie = AskAtom(Connection, "_NET_STARTUP_INFO");
  const xcb_get_geometry_cookie_t geometry_cookie = xcb_get_geometry(Connection, Window);
  const xcb_atom_t begin = AtomOf(Connection, begin_cookie);
  const xcb_atom_t more = AtomOf(Connection, more_cookie);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(Connection, geometry_cookie, nullptr);
  if (geometry == nullptr || begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) {
    std::free(geometry);
    return;
  }
  const xcb_window_t root = geometry->root;
  std::free(geometry);
  const std::size_t length = Message.size() + 1;
  for (std::size_t at = 0; at < length; at += sizeof(xcb_client_message_data_t::data8)) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = Window;
    event.type = at == 0 ? begin : more;
    std::memcpy(event.data.data8, Message.c_str() + at,
                std::min(sizeof(event.data.data8), length - at));
    // xcb takes an event to send as its bytes.
    xcb_send_event(Connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
  }
  xcb_flush(Connection);
}

}  // namespace

void TakeStartupId() {
  // NOLINTBEGIN(concurrency-mt-unsafe): no other thread runs yet (SettleEnvironment).
  const char* id = std::getenv("DESKTOP_STARTUP_ID");
  platform_state->StartupId = id != nullptr ? id : "";
  // Not inherited, as the protocol asks, and not left for Qt's X11 plugin (and GTK, under Qt's
  // GTK theme), which would take it out while other threads read the environment.
  if (id != nullptr) (void)unsetenv("DESKTOP_STARTUP_ID");
  // NOLINTEND(concurrency-mt-unsafe)
}

void CompleteStartupNotification() {
  if (platform_state->StartupId.empty()) return;
  // The ID is one of X11's: on Wayland there is no launcher listening for it.
  const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  AfterFirstFrame([connection = x11->connection()] {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto shown = std::find_if(windows.begin(), windows.end(),
                                    [](const QWidget* Window) { return Window->isVisible(); });
    if (shown == windows.end()) return;
    SendStartupMessage(connection, static_cast<xcb_window_t>((*shown)->winId()),
                       "remove: ID=" + ProtocolValue(platform_state->StartupId));
    platform_state->StartupId.clear();
  });
}

}  // namespace qt
