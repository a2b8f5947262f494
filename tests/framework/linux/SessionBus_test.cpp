// Tests of the buses' checks: real bus daemons answering and stopped, sockets that take
// connections and never answer, never say hello or hang up at once, and a launcher of the
// accessibility bus that gives its status and address or stops answering.
#include "SessionBus.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ScopedVariable.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using linuxsys::AccessibilityBus;
using linuxsys::CheckBusAt;
using linuxsys::DesktopBuses;
using linuxsys::SessionBus;
using std::chrono::milliseconds;

constexpr milliseconds kBound{100};
// Room past the bound for a loaded machine; a check that blocks takes D-Bus's 25 s or forever.
constexpr milliseconds kLateness{1500};
// A working bus is checked with a bound of its own, so that a check that waits out its bound
// although the bus has answered takes all of it: 5 s. A daemon answers in a fraction of a
// millisecond, and on a loaded machine in tens, so its answer is to come within a second.
constexpr milliseconds kWorkingBusBound{5000};
constexpr milliseconds kWorkingBusAnswer{1000};

// A folder of the test's own, removed with it.
class Folder {
 public:
  Folder() {
    std::string name = (fs::temp_directory_path() / "session-bus-test-XXXXXX").string();
    path_ = mkdtemp(name.data()) != nullptr ? fs::path(name) : fs::path();
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A session bus daemon of the test's own, listening at a socket (by an address that names it,
// escaped as D-Bus addresses are), ended with the test.
class BusDaemon {
 public:
  explicit BusDaemon(const fs::path& socket, const std::string& address = {})
      : socket_(socket), address_(address.empty() ? "unix:path=" + socket.string() : address) {
    const std::string option = "--address=" + address_;
    const char* argv[] = {"dbus-daemon", "--session",    "--nofork",
                          "--nosyslog",  option.c_str(), nullptr};
    if (posix_spawnp(&pid_, "dbus-daemon", nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0)
      pid_ = -1;
    for (int i = 0; i < 500 && !fs::exists(socket_); ++i)
      std::this_thread::sleep_for(milliseconds(20));
  }
  ~BusDaemon() {
    if (pid_ <= 0) return;
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& Address() const { return address_; }
  void Stop() const { kill(pid_, SIGSTOP); }
  bool Started() const { return pid_ > 0 && fs::exists(socket_); }

 private:
  fs::path socket_;
  std::string address_;
  pid_t pid_ = -1;
};

// What a socket of the tests does with the connections it takes.
enum class Peer {
  kMute,              // leaves them in its queue, as a stopped or wedged daemon's socket does
  kHangUp,            // closes each at once
  kAuthenticateOnly,  // authenticates each and then never answers again, Hello included
};

// A socket that takes connections and answers them as `peer` says. A name that starts with "@"
// is one in the abstract namespace.
class MuteSocket {
 public:
  MuteSocket(const std::string& name, Peer peer) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    socklen_t length = sizeof address;
    if (name.starts_with('@')) {
      address.sun_path[0] = '\0';
      length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    }
    bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    listen(fd_, 16);
    if (peer != Peer::kMute)
      taker_ = std::thread([fd = fd_, peer] {
        for (int taken; (taken = accept(fd, nullptr, nullptr)) >= 0; close(taken))
          if (peer == Peer::kAuthenticateOnly) AuthenticateOnly(taken);
      });
  }
  ~MuteSocket() {
    shutdown(fd_, SHUT_RDWR);  // ends the taker's accept
    if (taker_.joinable()) taker_.join();
    close(fd_);
  }

 private:
  // Accepts the client's authentication and its offer of descriptors, then reads all it sends
  // (BEGIN, Hello and whatever follows) without a word, until the client hangs up.
  static void AuthenticateOnly(int connection) {
    std::string received;
    bool begun = false;
    char buffer[512];
    for (ssize_t got; (got = recv(connection, buffer, sizeof buffer, 0)) > 0;) {
      received.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; !begun && (end = received.find("\r\n")) != std::string::npos;
           received.erase(0, end + 2)) {
        const std::string line = received.substr(0, end);
        std::string answer;
        // EXTERNAL without the identity asks for it in a DATA line, which may itself be empty.
        if (line.ends_with("AUTH EXTERNAL"))
          answer = "DATA\r\n";
        else if (line.find("AUTH ") != std::string::npos || line.starts_with("DATA"))
          answer = "OK 0123456789abcdef0123456789abcdef\r\n";
        else if (line == "NEGOTIATE_UNIX_FD")
          answer = "AGREE_UNIX_FD\r\n";
        begun = line == "BEGIN";
        send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
      }
    }
  }

  int fd_;
  std::thread taker_;
};

// The check's verdict, and how long it took.
std::pair<SessionBus, std::chrono::microseconds> Timed(const std::string& address,
                                                       milliseconds bound = kBound) {
  const auto start = std::chrono::steady_clock::now();
  const SessionBus verdict = CheckBusAt(address, bound);
  return {verdict, std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - start)};
}

class SessionBusTest : public ::testing::Test {
 protected:
  Folder folder_;
};

TEST_F(SessionBusTest, AWorkingBusAnswersAndAStoppedOneIsSilentWithinTheBound) {
  const BusDaemon daemon(folder_.path() / "bus");
  ASSERT_TRUE(daemon.Started()) << "dbus-daemon did not start";
  const auto [answered, answer_time] = Timed(daemon.Address(), kWorkingBusBound);
  EXPECT_EQ(answered, SessionBus::Answers);
  EXPECT_LT(answer_time, kWorkingBusAnswer);
  std::printf("[ measured ] a working bus answered the check in %.2f ms\n",
              static_cast<double>(answer_time.count()) / 1000);
  daemon.Stop();
  const auto [stopped, stopped_time] = Timed(daemon.Address());
  EXPECT_EQ(stopped, SessionBus::Silent);
  EXPECT_GE(stopped_time, kBound);
  EXPECT_LT(stopped_time, kBound + kLateness);
}

TEST_F(SessionBusTest, ASocketThatNeverAnswersOrNeverSaysHelloIsSilentAndOneThatHangsUpIsNoBus) {
  const std::string abstract = "session-bus-test-" + std::to_string(getpid());
  const MuteSocket mute((folder_.path() / "mute").string(), Peer::kMute);
  const MuteSocket mute_abstract("@" + abstract, Peer::kMute);
  const MuteSocket no_hello((folder_.path() / "no-hello").string(), Peer::kAuthenticateOnly);
  const MuteSocket closing((folder_.path() / "closing").string(), Peer::kHangUp);
  for (const std::string& address :
       {"unix:path=" + (folder_.path() / "mute").string(), "unix:abstract=" + abstract,
        "unix:path=" + (folder_.path() / "no-hello").string()}) {
    const auto [silent, silent_time] = Timed(address);
    EXPECT_EQ(silent, SessionBus::Silent) << address;
    EXPECT_GE(silent_time, kBound) << address;
    EXPECT_LT(silent_time, kBound + kLateness) << address;
  }
  EXPECT_EQ(CheckBusAt("unix:path=" + (folder_.path() / "closing").string(), kBound),
            SessionBus::None);
}

TEST_F(SessionBusTest, ASocketWhoseQueueIsFullIsSilent) {
  const std::string path = (folder_.path() / "full").string();
  const MuteSocket mute(path, Peer::kMute);
  // Connections that are never taken, until the kernel refuses more.
  std::vector<int> queued;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  for (bool full = false; !full && queued.size() < 1000;) {
    queued.push_back(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    full = connect(queued.back(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
           errno == EAGAIN;
  }
  EXPECT_EQ(CheckBusAt("unix:path=" + path, kBound), SessionBus::Silent);
  for (const int fd : queued) close(fd);
}

TEST_F(SessionBusTest, AddressesAreReadAsTheDBusLibraryReadsThem) {
  const std::string escaped = "unix:path=" + (folder_.path() / "a%20bus").string();
  const BusDaemon daemon(folder_.path() / "a bus", escaped);
  ASSERT_TRUE(daemon.Started()) << "dbus-daemon did not start";
  const std::string missing = "unix:path=" + (folder_.path() / "none").string();
  const struct {
    const char* name;
    std::string address;
    SessionBus expected;
  } cases[] = {
      {"escaped path, another key", escaped + ",family=unused", SessionBus::Answers},
      {"nothing there", missing, SessionBus::None},
      {"the next entry when one does not connect", missing + ";" + escaped, SessionBus::Answers},
      {"a listening address only", "unix:runtime=yes", SessionBus::None},
      {"a transport left to the toolkit", "tcp:host=127.0.0.1,port=1", SessionBus::Answers},
      {"empty", "", SessionBus::None},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckBusAt(c.address, kBound), c.expected) << c.name;
}

TEST_F(SessionBusTest, WithoutAnAddressTheUsersBusSocketIsChecked) {
  const BusDaemon daemon(folder_.path() / "bus");
  ASSERT_TRUE(daemon.Started()) << "dbus-daemon did not start";
  const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", nullptr);
  {
    const ScopedVariable runtime("XDG_RUNTIME_DIR", folder_.path().c_str());
    daemon.Stop();
    EXPECT_EQ(linuxsys::CheckDesktopBuses(kBound, false).Session, SessionBus::Silent);
  }
  const ScopedVariable elsewhere("XDG_RUNTIME_DIR", (folder_.path() / "elsewhere").c_str());
  EXPECT_EQ(linuxsys::CheckDesktopBuses(kBound, false).Session, SessionBus::None);
}

// An accessibility bus launcher of the test's own, on a bus: its status and the address it
// gives, answered from a thread of its own until it stops answering, as a stopped launcher does.
class FakeLauncher {
 public:
  struct Status {
    bool is_enabled;
    bool screen_reader_enabled;
  };

  FakeLauncher(const std::string& session, Status status, std::string address)
      : session_(session), status_(status), address_(std::move(address)) {
    thread_ = std::thread([this] { Run(); });
    for (int i = 0; i < 500 && !registered_; ++i) std::this_thread::sleep_for(milliseconds(10));
  }
  ~FakeLauncher() {
    done_ = true;
    thread_.join();
  }
  FakeLauncher(const FakeLauncher&) = delete;
  FakeLauncher& operator=(const FakeLauncher&) = delete;

  bool Registered() const { return registered_; }
  void StopAnswering() { answering_ = false; }
  int AddressesGiven() const { return addresses_given_; }

 private:
  static int Answer(sd_bus_message* call, void* self_pointer, sd_bus_error* /*error*/) {
    auto* self = static_cast<FakeLauncher*>(self_pointer);
    if (sd_bus_message_is_method_call(call, "org.a11y.Bus", "GetAddress") > 0) {
      ++self->addresses_given_;
      return sd_bus_reply_method_return(call, "s", self->address_.c_str());
    }
    if (sd_bus_message_is_method_call(call, "org.freedesktop.DBus.Properties", "GetAll") > 0)
      return sd_bus_reply_method_return(call, "a{sv}", 3, "ScreenReaderEnabled", "b",
                                        static_cast<int>(self->status_.screen_reader_enabled),
                                        "Version", "u", 2U, "IsEnabled", "b",
                                        static_cast<int>(self->status_.is_enabled));
    return 0;
  }

  void Run() {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return;
    if (sd_bus_set_address(bus, session_.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
        sd_bus_start(bus) >= 0 &&
        sd_bus_add_object(bus, nullptr, "/org/a11y/bus", Answer, this) >= 0 &&
        sd_bus_request_name(bus, "org.a11y.Bus", 0) >= 0) {
      registered_ = true;
      while (!done_) {
        if (!answering_) {
          std::this_thread::sleep_for(milliseconds(5));
          continue;
        }
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        sd_bus_wait(bus, 5000);
      }
    }
    sd_bus_close_unref(bus);
  }

  const std::string session_;
  const Status status_;
  const std::string address_;
  std::atomic<bool> registered_ = false;
  std::atomic<bool> answering_ = true;
  std::atomic<bool> done_ = false;
  std::atomic<int> addresses_given_ = 0;
  std::thread thread_;
};

// The verdicts of both checks, and how long they took together.
std::pair<DesktopBuses, std::chrono::microseconds> TimedDesktop(bool forced_on) {
  const auto start = std::chrono::steady_clock::now();
  const DesktopBuses verdict = linuxsys::CheckDesktopBuses(kBound, forced_on);
  return {verdict, std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - start)};
}

TEST_F(SessionBusTest, TheAccessibilityBusIsCheckedWhereAccessibilityIsOn) {
  const BusDaemon session(folder_.path() / "bus");
  const BusDaemon working(folder_.path() / "a11y");
  const BusDaemon stopped(folder_.path() / "a11y-stopped");
  ASSERT_TRUE(session.Started() && working.Started() && stopped.Started())
      << "dbus-daemon did not start";
  stopped.Stop();
  const MuteSocket no_hello((folder_.path() / "no-hello").string(), Peer::kAuthenticateOnly);
  // An address that would run a program, had the check let sd-bus follow it.
  const fs::path ran = folder_.path() / "ran";
  const std::string program = "unixexec:path=/usr/bin/touch,argv1=" + ran.string();
  const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", session.Address().c_str());
  const ScopedVariable named("AT_SPI_BUS_ADDRESS", nullptr);
  constexpr FakeLauncher::Status kOff{false, false}, kOn{true, false}, kReader{false, true};
  const struct {
    const char* name;
    bool launcher;
    FakeLauncher::Status status;
    bool forced_on;
    std::string bus;
    bool launcher_stopped;
    AccessibilityBus expected;
    bool address_asked;
  } cases[] = {
      {"no launcher", false, kOff, true, working.Address(), false, AccessibilityBus::Unused, false},
      {"accessibility off", true, kOff, false, stopped.Address(), false, AccessibilityBus::Unused,
       false},
      {"on", true, kOn, false, working.Address(), false, AccessibilityBus::Answers, true},
      {"a screen reader on", true, kReader, false, working.Address(), false,
       AccessibilityBus::Answers, true},
      {"on by the toolkit's setting", true, kOff, true, working.Address(), false,
       AccessibilityBus::Answers, true},
      {"the bus's daemon stopped", true, kOn, false, stopped.Address(), false,
       AccessibilityBus::Silent, true},
      {"a bus that never says hello", true, kOn, false,
       "unix:path=" + (folder_.path() / "no-hello").string(), false, AccessibilityBus::Silent,
       true},
      {"the launcher stopped", true, kOn, false, working.Address(), true, AccessibilityBus::Silent,
       false},
      {"the launcher stopped, on by the toolkit's setting", true, kOff, true, working.Address(),
       true, AccessibilityBus::Silent, false},
      {"an address that runs a program, left to the toolkit", true, kOn, false, program, false,
       AccessibilityBus::Answers, true},
  };
  for (const auto& c : cases) {
    std::optional<FakeLauncher> launcher;
    if (c.launcher) {
      launcher.emplace(session.Address(), c.status, c.bus);
      ASSERT_TRUE(launcher->Registered()) << c.name;
      if (c.launcher_stopped) launcher->StopAnswering();
    }
    const auto [verdict, time] = TimedDesktop(c.forced_on);
    EXPECT_EQ(verdict.Session, SessionBus::Answers) << c.name;
    EXPECT_EQ(verdict.Accessibility, c.expected) << c.name;
    EXPECT_LT(time, kBound + kLateness) << c.name;
    if (c.expected == AccessibilityBus::Silent) {
      EXPECT_GE(time, kBound) << c.name;
    }
    if (launcher && !c.launcher_stopped) {
      EXPECT_EQ(launcher->AddressesGiven() > 0, c.address_asked) << c.name;
    }
  }
  EXPECT_FALSE(fs::exists(ran)) << "the check ran the program an address named";
}

TEST_F(SessionBusTest, TheAccessibilityBusTheEnvironmentNamesIsCheckedWithoutALauncher) {
  const BusDaemon working(folder_.path() / "a11y");
  const BusDaemon stopped(folder_.path() / "a11y-stopped");
  ASSERT_TRUE(working.Started() && stopped.Started()) << "dbus-daemon did not start";
  stopped.Stop();
  const ScopedVariable no_session("DBUS_SESSION_BUS_ADDRESS",
                                  ("unix:path=" + (folder_.path() / "none").string()).c_str());
  for (const auto& [bus, expected] : {std::pair{working.Address(), AccessibilityBus::Answers},
                                      std::pair{stopped.Address(), AccessibilityBus::Silent}}) {
    const ScopedVariable named("AT_SPI_BUS_ADDRESS", bus.c_str());
    const auto [verdict, time] = TimedDesktop(false);
    EXPECT_EQ(verdict.Session, SessionBus::None) << bus;
    EXPECT_EQ(verdict.Accessibility, expected) << bus;
    EXPECT_LT(time, kBound + kLateness) << bus;
  }
}

TEST_F(SessionBusTest, ASilentSessionBusLeavesTheAccessibilityBusUnchecked) {
  const BusDaemon session(folder_.path() / "bus");
  ASSERT_TRUE(session.Started()) << "dbus-daemon did not start";
  session.Stop();
  const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", session.Address().c_str());
  const auto [verdict, time] = TimedDesktop(true);
  EXPECT_EQ(verdict.Session, SessionBus::Silent);
  EXPECT_EQ(verdict.Accessibility, AccessibilityBus::Unused);
  EXPECT_LT(time, kBound + kLateness);
}

}  // namespace
