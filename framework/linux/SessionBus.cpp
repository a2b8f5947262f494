// The session and accessibility buses' checks, on sd-bus: it connects without blocking and each
// step is waited on here against one deadline, so that a daemon or a launcher that is stopped or
// wedged costs the bound and no more.
#include "SessionBus.h"

#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace linuxsys {
namespace {

using Clock = std::chrono::steady_clock;

// Closed without flushing: a flush waits for a bus that may never read.
struct BusCloser {
  void operator()(sd_bus* Bus) const { sd_bus_close_unref(Bus); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

struct MessageReleaser {
  void operator()(sd_bus_message* Message) const { sd_bus_message_unref(Message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageReleaser>;

// The microseconds left until the deadline; none once it has passed.
std::uint64_t MicrosecondsLeft(Clock::time_point Deadline) {
  const auto left = std::chrono::ceil<std::chrono::microseconds>(Deadline - Clock::now()).count();
  return left > 0 ? static_cast<std::uint64_t>(left) : 0;
}

enum class Step {
  Done,
  Late,       // the peer took the connection or the call and did not answer in time
  Unreached,  // nothing listens at any of the addresses
  Broken,     // the peer hung up, refused, or answered with an error
};

// Connects to a bus and drives the handshake until the bus has replied to Hello, which only a
// bus that routes messages does: a daemon that is stopped still has its connections queued by
// the kernel, and a wedged one may authenticate and then never reply.
Step Connect(const std::string& Address, Clock::time_point Deadline, Bus& Connection) {
  sd_bus* raw = nullptr;
  if (sd_bus_new(&raw) < 0) return Step::Broken;
  Connection.reset(raw);
  if (sd_bus_set_address(raw, Address.c_str()) < 0 || sd_bus_set_bus_client(raw, 1) < 0)
    return Step::Broken;
  const int started = sd_bus_start(raw);
  // A full queue of connections waiting to be taken: the daemon takes none.
  if (started == -EAGAIN) return Step::Late;
  if (started < 0) return Step::Unreached;
  while (sd_bus_is_ready(raw) <= 0) {
    const int processed = sd_bus_process(raw, nullptr);
    if (processed < 0) return Step::Broken;
    if (processed > 0) continue;
    const std::uint64_t left = MicrosecondsLeft(Deadline);
    if (left == 0) return Step::Late;
    const int waited = sd_bus_wait(raw, left);
    if (waited < 0 && waited != -EINTR) return Step::Broken;
  }
  return Step::Done;
}

// The unix socket entries of an address (those with a path or an abstract name) up to the first
// entry of another transport, which the D-Bus library would try only after them and which is
// left to it; `others` says whether there was one. sd-bus is given no other kind: it would run
// the program a unixexec entry names.
std::string SocketEntries(std::string_view Address, bool& Others) {
  std::string sockets;
  Others = false;
  while (!Address.empty() && !Others) {
    const std::size_t semicolon = Address.find(';');
    const std::string_view entry = Address.substr(0, semicolon);
    Address =
        semicolon == std::string_view::npos ? std::string_view() : Address.substr(semicolon + 1);
    if (entry.empty()) continue;
    Others = !entry.starts_with("unix:");
    std::string_view keys = entry.substr(entry.find(':') + 1);
    bool connectable = false;
    while (!Others && !keys.empty() && !connectable) {
      const std::size_t comma = keys.find(',');
      connectable = keys.starts_with("path=") || keys.starts_with("abstract=");
      keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
    }
    // Listening addresses (dir=, runtime=...) are not for clients: the library skips them.
    if (connectable) sockets.append(entry).append(";");
  }
  return sockets;
}

// Checks the bus at an address against the deadline; where it answers, `bus` is its connection.
SessionBus CheckAt(std::string_view Address, Clock::time_point Deadline, Bus& Connection) {
  bool others = false;
  const std::string sockets = SocketEntries(Address, others);
  const SessionBus unreached = others ? SessionBus::Answers : SessionBus::None;
  if (sockets.empty()) return unreached;
  switch (Connect(sockets, Deadline, Connection)) {
    case Step::Done:
      return SessionBus::Answers;
    case Step::Late:
      return SessionBus::Silent;
    case Step::Unreached:
      return unreached;
    case Step::Broken:
      break;
  }
  return SessionBus::None;
}

// The user's bus socket, which the D-Bus library takes where no address is given.
std::string RuntimeBusAddress() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the check comes before any other thread starts.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  const std::string path = std::string(runtime) + "/bus";
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != getuid())
    return {};
  // Escaped as an address value: every byte outside the plain ones as %xx.
  std::string address = "unix:path=";
  for (const char c : path) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("-_/.\\", c) != nullptr) {
      address += c;
    } else {
      constexpr char kDigits[] = "0123456789abcdef";
      address += '%';
      address += kDigits[static_cast<unsigned char>(c) >> 4];
      address += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
  }
  return address;
}

std::string SessionBusAddress() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the check comes before any other thread starts.
  const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return named != nullptr ? named : RuntimeBusAddress();
}

// A call to the accessibility bus's launcher on the session bus, and its reply by the deadline.
// The launcher is not started for it, as a toolkit's bridge does not start one either.
Step CallLauncher(sd_bus* Session, const char* Interface, const char* Member, const char* Argument,
                  Clock::time_point Deadline, Message& Reply) {
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(Session, &raw, "org.a11y.Bus", "/org/a11y/bus", Interface,
                                     Member) < 0)
    return Step::Broken;
  const Message call(raw);
  if ((Argument != nullptr && sd_bus_message_append(raw, "s", Argument) < 0) ||
      sd_bus_message_set_auto_start(raw, 0) < 0)
    return Step::Broken;
  const std::uint64_t left = MicrosecondsLeft(Deadline);
  if (left == 0) return Step::Late;  // a timeout of 0 would be sd-bus's own 25 s
  // Empty, as SD_BUS_ERROR_NULL makes it in C, where its compound literal belongs.
  sd_bus_error error{};
  sd_bus_message* answer = nullptr;
  const int called = sd_bus_call(Session, raw, left, &error, &answer);
  sd_bus_error_free(&error);
  Reply.reset(answer);
  if (called == -ETIMEDOUT) return Step::Late;
  return called < 0 ? Step::Broken : Step::Done;  // an error: no launcher, or a refusal
}

// Whether the launcher's status (its properties, a{sv}) has accessibility on: either of the two
// that a toolkit's bridge reads.
bool StatusIsOn(sd_bus_message* Properties) {
  bool on = false;
  if (sd_bus_message_enter_container(Properties, 'a', "{sv}") <= 0) return false;
  while (sd_bus_message_enter_container(Properties, 'e', "sv") > 0) {
    const char* name = nullptr;
    if (sd_bus_message_read(Properties, "s", &name) < 0) return on;
    const bool read =
        std::strcmp(name, "IsEnabled") == 0 || std::strcmp(name, "ScreenReaderEnabled") == 0;
    int value = 0;
    if ((read ? sd_bus_message_read(Properties, "v", "b", &value)
              : sd_bus_message_skip(Properties, "v")) < 0 ||
        sd_bus_message_exit_container(Properties) < 0)
      return on;
    on = on || value != 0;
  }
  return on;
}

// The accessibility bus a toolkit's bridge would connect to, checked as SessionBus.h says, on
// the session bus's connection where it answered.
AccessibilityBus CheckAccessibilityBus(sd_bus* Session, bool ForcedOn, Clock::time_point Deadline) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the check comes before any other thread starts.
  const char* named = std::getenv("AT_SPI_BUS_ADDRESS");
  std::string address = named != nullptr ? named : "";
  if (address.empty()) {
    if (Session == nullptr) return AccessibilityBus::Unused;
    Message reply;
    if (!ForcedOn) {
      const Step status = CallLauncher(Session, "org.freedesktop.DBus.Properties", "GetAll",
                                       "org.a11y.Status", Deadline, reply);
      if (status == Step::Late) return AccessibilityBus::Silent;
      if (status != Step::Done || !StatusIsOn(reply.get())) return AccessibilityBus::Unused;
    }
    const Step given =
        CallLauncher(Session, "org.a11y.Bus", "GetAddress", nullptr, Deadline, reply);
    if (given == Step::Late) return AccessibilityBus::Silent;
    const char* text = nullptr;
    if (given != Step::Done || sd_bus_message_read(reply.get(), "s", &text) < 0)
      return AccessibilityBus::Unused;
    address = text;
  }
  Bus bus;
  switch (CheckAt(address, Deadline, bus)) {
    case SessionBus::Answers:
      return AccessibilityBus::Answers;
    case SessionBus::Silent:
      return AccessibilityBus::Silent;
    case SessionBus::None:
      break;
  }
  return AccessibilityBus::Unused;
}

}  // namespace

SessionBus CheckBusAt(const std::string& Address, std::chrono::milliseconds Bound) {
  Bus bus;
  return CheckAt(Address, Clock::now() + Bound, bus);
}

DesktopBuses CheckDesktopBuses(std::chrono::milliseconds Bound, bool ForcedOn) {
  const Clock::time_point deadline = Clock::now() + Bound;
  Bus session;
  const SessionBus verdict = CheckAt(SessionBusAddress(), deadline, session);
  // A silent session bus is left out altogether, and the accessibility bus with it.
  if (verdict == SessionBus::Silent) return {verdict, AccessibilityBus::Unused};
  return {verdict, CheckAccessibilityBus(session.get(), ForcedOn, deadline)};
}

}  // namespace linuxsys
