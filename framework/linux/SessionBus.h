// Whether the user's session bus and accessibility bus answer, found out before a toolkit waits
// on them without bound.
#pragma once

#include <chrono>
#include <string>

namespace linuxsys {

enum class SessionBus {
  None,     // no bus is named, or none of the named ones can be connected to
  Answers,  // the bus finished the handshake in time
  Silent,   // the bus took the connection but did not finish the handshake in time
};

enum class AccessibilityBus {
  Unused,   // accessibility is off, or there is no accessibility bus to reach
  Answers,  // its launcher and the bus itself answered in time
  Silent,   // the launcher or the bus took the connection but did not answer in time
};

struct DesktopBuses {
  SessionBus Session;
  AccessibilityBus Accessibility;
};

// Checks the session bus the environment names: DBUS_SESSION_BUS_ADDRESS, or else the user's
// bus socket in XDG_RUNTIME_DIR, as the D-Bus library finds it. The handshake (authentication,
// then Hello and its reply) must end within the bound. An address of a kind the check does not
// speak (tcp, unixexec, autolaunch...) is left to the toolkit, as though it answered. Then,
// within the same bound, checks the accessibility bus that a toolkit's bridge would connect to:
// the one AT_SPI_BUS_ADDRESS names, or else, where accessibility is on (the launcher's IsEnabled
// or ScreenReaderEnabled, or `ForcedOn` where the toolkit connects whatever they say), the one
// whose address the launcher on the session bus gives. A launcher that is not running is not
// started for it.
DesktopBuses CheckDesktopBuses(std::chrono::milliseconds Bound, bool ForcedOn);

// The session bus's check for a given address, in D-Bus's address syntax.
SessionBus CheckBusAt(const std::string& Address, std::chrono::milliseconds Bound);

}  // namespace linuxsys
