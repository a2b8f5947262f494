// The session bus's check: D-Bus's handshake, spoken by hand on a socket that never blocks, so
// that a bus whose daemon is stopped or wedged costs the bound and no more.
#include "SessionBus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace linuxsys {
namespace {

using Clock = std::chrono::steady_clock;

// A socket, closed when it goes.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Waits until the socket is ready for the events; false when the deadline passed first.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watched{fd, events, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the next call on the socket says what
  }
}

enum class Step { kDone, kLate, kBroken };

Step SendAll(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    const ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      data.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return Step::kLate;
    } else {
      return Step::kBroken;
    }
  }
  return Step::kDone;
}

// Reads until the received bytes satisfy `enough`.
template <class Enough>
Step ReceiveUntil(int fd, std::string& received, Enough enough, Clock::time_point deadline) {
  while (!enough(received)) {
    char buffer[256];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      received.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFor(fd, POLLIN, deadline)) return Step::kLate;
    } else {
      return Step::kBroken;  // closed by the bus, or failed
    }
  }
  return Step::kDone;
}

void AppendUint32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// The bus's Hello call, the first message every client sends, marshalled little-endian.
std::string HelloMessage() {
  // The header fields: an array of (code, variant) structures, each aligned to 8 bytes. The
  // array starts at offset 16, so offsets within it align as they do in the message.
  std::string fields;
  const auto field = [&fields](char code, char type, std::string_view value) {
    fields.resize((fields.size() + 7) / 8 * 8, '\0');
    fields += code;
    fields += '\1';  // the signature: one type, then its terminating nul
    fields += type;
    fields += '\0';
    AppendUint32(fields, static_cast<std::uint32_t>(value.size()));  // at offset 4: aligned
    fields += value;
    fields += '\0';
  };
  field(1, 'o', "/org/freedesktop/DBus");  // path
  field(2, 's', "org.freedesktop.DBus");   // interface
  field(3, 's', "Hello");                  // member
  field(6, 's', "org.freedesktop.DBus");   // destination
  std::string message("l\1\0\1", 4);       // little-endian, a method call, no flags, version 1
  AppendUint32(message, 0);                // no body
  AppendUint32(message, 1);                // serial
  AppendUint32(message, static_cast<std::uint32_t>(fields.size()));
  message += fields;
  message.resize((message.size() + 7) / 8 * 8, '\0');  // the header ends on 8 bytes
  return message;
}

// The EXTERNAL mechanism's identity: the user id in decimal, each digit as two hex digits.
std::string HexUserId() {
  std::string hex;
  for (const char digit : std::to_string(getuid())) {
    constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[static_cast<unsigned char>(digit) >> 4];
    hex += kDigits[static_cast<unsigned char>(digit) & 0xF];
  }
  return hex;
}

SessionBus Handshake(int fd, Clock::time_point deadline) {
  const auto verdict = [](Step step) {
    return step == Step::kLate ? SessionBus::kSilent : SessionBus::kNone;
  };
  // The credentials byte, then authentication by the peer's credentials, which the bus reads
  // from the socket.
  Step step = SendAll(fd, std::string("\0AUTH EXTERNAL ", 15) + HexUserId() + "\r\n", deadline);
  if (step != Step::kDone) return verdict(step);
  std::string reply;
  step = ReceiveUntil(
      fd, reply, [](const std::string& got) { return got.find("\r\n") != std::string::npos; },
      deadline);
  if (step != Step::kDone) return verdict(step);
  // A bus that refuses the mechanism has answered: the toolkit's library tries its others.
  if (!reply.starts_with("OK ")) return SessionBus::kAnswers;
  step = SendAll(fd, "BEGIN\r\n" + HelloMessage(), deadline);
  if (step != Step::kDone) return verdict(step);
  // Any message's fixed header (16 bytes) in answer: the bus routes messages.
  std::string message;
  step = ReceiveUntil(
      fd, message, [](const std::string& got) { return got.size() >= 16; }, deadline);
  return step == Step::kDone ? SessionBus::kAnswers : verdict(step);
}

// One key's value of an address entry ("unix:path=/run/user/1000/bus,guid=..."), unescaped.
std::optional<std::string> Value(std::string_view entry, std::string_view key) {
  std::string_view rest = entry.substr(entry.find(':') + 1);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view pair = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (!pair.starts_with(key) || pair.size() <= key.size() || pair[key.size()] != '=') continue;
    std::string value;
    for (std::size_t i = key.size() + 1; i < pair.size(); ++i) {
      if (pair[i] == '%' && i + 2 < pair.size()) {
        value +=
            static_cast<char>(std::strtol(std::string(pair.substr(i + 1, 2)).c_str(), nullptr, 16));
        i += 2;
      } else {
        value += pair[i];
      }
    }
    return value;
  }
  return std::nullopt;
}

// The socket address of a unix entry: a path, or a name in the abstract namespace.
std::optional<sockaddr_un> UnixAddress(std::string_view entry, socklen_t& length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::optional<std::string> path = Value(entry, "path");
  const std::optional<std::string> name = path ? path : Value(entry, "abstract");
  const std::size_t at = path ? 0 : 1;  // an abstract name starts with a nul byte
  if (!name || name->empty() || at + name->size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path + at, name->data(), name->size());
  // A path counts its terminating nul, an abstract name its leading one.
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name->size() + 1);
  return address;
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

}  // namespace

SessionBus CheckBusAt(const std::string& Address, std::chrono::milliseconds Bound) {
  const Clock::time_point deadline = Clock::now() + Bound;
  // The entries are tried in order, as the D-Bus library tries them, until one connects.
  std::string_view entries = Address;
  while (!entries.empty()) {
    const std::size_t semicolon = entries.find(';');
    const std::string_view entry = entries.substr(0, semicolon);
    entries =
        semicolon == std::string_view::npos ? std::string_view() : entries.substr(semicolon + 1);
    if (entry.empty()) continue;
    if (!entry.starts_with("unix:")) return SessionBus::kAnswers;  // not ours to speak
    socklen_t length = 0;
    const std::optional<sockaddr_un> address = UnixAddress(entry, length);
    if (!address) continue;  // a listening address (dir=, runtime=) or none at all
    const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0) return SessionBus::kNone;
    if (connect(socket.fd(), reinterpret_cast<const sockaddr*>(&*address), length) != 0) {
      // A full queue of connections waiting to be taken: the daemon takes none.
      if (errno == EAGAIN) return SessionBus::kSilent;
      if (errno != EINPROGRESS) continue;
      if (!WaitFor(socket.fd(), POLLOUT, deadline)) return SessionBus::kSilent;
    }
    return Handshake(socket.fd(), deadline);
  }
  return SessionBus::kNone;
}

SessionBus CheckSessionBus(std::chrono::milliseconds Bound) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the check comes before any other thread starts.
  const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string address = named != nullptr ? named : RuntimeBusAddress();
  return CheckBusAt(address, Bound);
}

}  // namespace linuxsys
