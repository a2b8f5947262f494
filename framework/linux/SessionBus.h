// Whether the user's session bus answers, found out before a toolkit waits on it without bound.
#pragma once

#include <chrono>
#include <string>

namespace linuxsys {

enum class SessionBus {
  kNone,     // no bus is named, or none of the named ones can be connected to
  kAnswers,  // the bus finished the handshake in time
  kSilent,   // the bus took the connection but did not finish the handshake in time
};

// Checks the session bus the environment names: DBUS_SESSION_BUS_ADDRESS, or else the user's
// bus socket in XDG_RUNTIME_DIR, as the D-Bus library finds it. The handshake (authentication,
// then Hello and its reply) must end within the bound. An address of a kind the check does not
// speak (tcp, unixexec, autolaunch...) is left to the toolkit, as though it answered.
SessionBus CheckSessionBus(std::chrono::milliseconds Bound);

// The same for a given address, in D-Bus's address syntax.
SessionBus CheckBusAt(const std::string& Address, std::chrono::milliseconds Bound);

}  // namespace linuxsys
