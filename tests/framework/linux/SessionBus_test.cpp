// Tests of the session bus's check: a real bus daemon answering, stopped, and sockets that take
// connections and never answer or hang up at once.
#include "SessionBus.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "ScopedVariable.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using linuxsys::CheckBusAt;
using linuxsys::SessionBus;
using std::chrono::milliseconds;

constexpr milliseconds kBound{100};
// Room past the bound for a loaded machine; a check that blocks takes D-Bus's 25 s or forever.
constexpr milliseconds kLateness{1500};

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

// A socket that takes connections into its queue and never looks at them, as the socket of a
// stopped or wedged daemon does; or, with `hang_up`, one that takes each and closes it at once.
// A name that starts with "@" is one in the abstract namespace.
class MuteSocket {
 public:
  MuteSocket(const std::string& name, bool hang_up) {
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
    if (hang_up)
      closer_ = std::thread([fd = fd_] {
        for (int taken; (taken = accept(fd, nullptr, nullptr)) >= 0;) close(taken);
      });
  }
  ~MuteSocket() {
    shutdown(fd_, SHUT_RDWR);  // ends the closer's accept
    if (closer_.joinable()) closer_.join();
    close(fd_);
  }

 private:
  int fd_;
  std::thread closer_;
};

// The check's verdict, and how long it took.
std::pair<SessionBus, std::chrono::microseconds> Timed(const std::string& address) {
  const auto start = std::chrono::steady_clock::now();
  const SessionBus verdict = CheckBusAt(address, kBound);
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
  const auto [answered, answer_time] = Timed(daemon.Address());
  EXPECT_EQ(answered, SessionBus::kAnswers);
  EXPECT_LT(answer_time, kBound);
  std::printf("[ measured ] a working bus answered the check in %.2f ms\n",
              static_cast<double>(answer_time.count()) / 1000);
  daemon.Stop();
  const auto [stopped, stopped_time] = Timed(daemon.Address());
  EXPECT_EQ(stopped, SessionBus::kSilent);
  EXPECT_GE(stopped_time, kBound);
  EXPECT_LT(stopped_time, kBound + kLateness);
}

TEST_F(SessionBusTest, ASocketThatNeverAnswersIsSilentAndOneThatHangsUpIsNoBus) {
  const std::string abstract = "session-bus-test-" + std::to_string(getpid());
  const MuteSocket mute((folder_.path() / "mute").string(), false);
  const MuteSocket mute_abstract("@" + abstract, false);
  const MuteSocket closing((folder_.path() / "closing").string(), true);
  for (const std::string& address :
       {"unix:path=" + (folder_.path() / "mute").string(), "unix:abstract=" + abstract}) {
    const auto [silent, silent_time] = Timed(address);
    EXPECT_EQ(silent, SessionBus::kSilent) << address;
    EXPECT_GE(silent_time, kBound) << address;
    EXPECT_LT(silent_time, kBound + kLateness) << address;
  }
  EXPECT_EQ(CheckBusAt("unix:path=" + (folder_.path() / "closing").string(), kBound),
            SessionBus::kNone);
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
      {"escaped path, another key", escaped + ",family=unused", SessionBus::kAnswers},
      {"nothing there", missing, SessionBus::kNone},
      {"the next entry when one does not connect", missing + ";" + escaped, SessionBus::kAnswers},
      {"a listening address only", "unix:runtime=yes", SessionBus::kNone},
      {"a transport left to the toolkit", "tcp:host=127.0.0.1,port=1", SessionBus::kAnswers},
      {"empty", "", SessionBus::kNone},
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
    EXPECT_EQ(linuxsys::CheckSessionBus(kBound), SessionBus::kSilent);
  }
  const ScopedVariable elsewhere("XDG_RUNTIME_DIR", (folder_.path() / "elsewhere").c_str());
  EXPECT_EQ(linuxsys::CheckSessionBus(kBound), SessionBus::kNone);
}

}  // namespace
