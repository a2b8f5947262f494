// The order of the Qt back end's start: every change to the process's environment, the
// program's and Qt's, comes before the first thread starts, on each way the program is started.
// Seen through this program's own versions of the C library's functions that start a thread or
// change the environment: defined here, they stand in for the library's for every library of
// the process, Qt and the C++ library among them, and hand each call on to the library's own.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Backend.h"

namespace {

std::mutex calls_lock;

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void Record(std::string Call) {
  const std::lock_guard<std::mutex> locked(calls_lock);
  Calls().push_back(std::move(Call));
}

std::vector<std::string> TakeCalls() {
  const std::lock_guard<std::mutex> locked(calls_lock);
  return std::exchange(Calls(), {});
}

// The C library's own version of a function this program stands in for.
template <class Function>
Function Library(Function /*Self*/, const char* Name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

extern "C" {

int pthread_create(pthread_t* Thread, const pthread_attr_t* Attributes, void* (*Start)(void*),
                   void* Argument) noexcept {
  Record("a thread");
  static const auto library = Library(&pthread_create, "pthread_create");
  return library(Thread, Attributes, Start, Argument);
}

// Each stands in for the library's own and records a call that changes the environment: one
// that sets what is already set, or takes out what is not there, changes nothing.
int setenv(const char* Name, const char* Value, int Overwrite) noexcept {
  const char* now = std::getenv(Name);
  if (now == nullptr || (Overwrite != 0 && std::strcmp(now, Value) != 0))
    Record(std::string("setenv ") + Name);
  static const auto library = Library(&setenv, "setenv");
  return library(Name, Value, Overwrite);
}

int unsetenv(const char* Name) noexcept {
  if (std::getenv(Name) != nullptr) Record(std::string("unsetenv ") + Name);
  static const auto library = Library(&unsetenv, "unsetenv");
  return library(Name);
}

int putenv(char* Assignment) noexcept {
  Record(std::string("putenv ") + Assignment);
  static const auto library = Library(&putenv, "putenv");
  return library(Assignment);
}

char* setlocale(int Category, const char* Locale) noexcept {
  static const auto library = Library(&setlocale, "setlocale");
  if (Locale == nullptr) return library(Category, Locale);  // a question
  const std::string before = library(LC_ALL, nullptr);
  char* const set = library(Category, Locale);
  if (library(LC_ALL, nullptr) != before) Record("setlocale");
  return set;
}

}  // extern "C"

namespace {

// The session buses a start may find: none at the address the environment names, or one that
// takes connections and never answers them, as a stopped daemon leaves its socket.
enum class Bus { kMissing, kSilent };

// One way the program is started: the environment it starts in, and the changes to it that
// must come, before the first thread, on that way.
struct Start {
  const char* name;
  const char* platform = nullptr;     // QT_QPA_PLATFORM, or the program's own choice
  const char* theme = nullptr;        // QT_QPA_PLATFORMTHEME, or none named
  bool wayland_session = false;       // XDG_SESSION_TYPE=wayland, with no compositor answering
  const char* launcher_id = nullptr;  // DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN
  Bus bus = Bus::kMissing;
  std::vector<std::string> settled;  // changes that must come before the first thread
};

void PrintTo(const Start& Case, std::ostream* Out) { *Out << Case.name; }

bool OnX11(const Start& Case) {
  return Case.platform == nullptr || std::strcmp(Case.platform, "xcb") == 0;
}

bool OnWayland(const Start& Case) {
  return Case.platform != nullptr && std::strcmp(Case.platform, "wayland") == 0;
}

constexpr const char* kLauncherId = "launcher-4242-host-simple-stopwatch-0_TIME1234";

const Start kStarts[] = {
    {.name = "Offscreen", .platform = "offscreen", .settled = {"setlocale"}},
    {.name = "OffscreenFromALauncher",
     .platform = "offscreen",
     .launcher_id = kLauncherId,
     .settled = {"unsetenv DESKTOP_STARTUP_ID"}},
    {.name = "X11FromALauncher",
     .platform = "xcb",
     .launcher_id = kLauncherId,
     .settled = {"unsetenv DESKTOP_STARTUP_ID"}},
    // GTK, which Qt's GTK theme starts, takes the ID out of the environment too, where it is
    // still there.
    {.name = "X11UnderGtksThemeFromALauncher",
     .platform = "xcb",
     .theme = "gtk3",
     .launcher_id = kLauncherId,
     .settled = {"unsetenv DESKTOP_STARTUP_ID"}},
    {.name = "WaylandFromALauncher",
     .platform = "wayland",
     .launcher_id = kLauncherId,
     .settled = {"unsetenv DESKTOP_STARTUP_ID"}},
    {.name = "X11WithASilentSessionBus",
     .platform = "xcb",
     .bus = Bus::kSilent,
     .settled = {"setenv DBUS_SESSION_BUS_ADDRESS"}},
    {.name = "X11ByTheDisplayChoice",
     .wayland_session = true,
     .settled = {"setenv QT_QPA_PLATFORM"}},
    // As from the application menu of a Wayland desktop whose session bus is stuck.
    {.name = "AllOfItAtOnce",
     .theme = "gtk3",
     .wayland_session = true,
     .launcher_id = kLauncherId,
     .bus = Bus::kSilent,
     .settled = {"setenv QT_QPA_PLATFORM", "unsetenv DESKTOP_STARTUP_ID",
                 "setenv DBUS_SESSION_BUS_ADDRESS"}},
};

void Put(const char* Name, const char* Value) {
  if (Value != nullptr)
    (void)::setenv(Name, Value, 1);
  else
    (void)::unsetenv(Name);
}

class StartupOrder : public testing::TestWithParam<Start> {
 protected:
  static void SetUpTestSuite() {
    const char* compositor = std::getenv("WAYLAND_DISPLAY");
    compositor_ = new std::string(compositor != nullptr ? compositor : "");
    folder_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("startup-order-" + std::to_string(getpid())));
    std::filesystem::create_directories(*folder_);
    // Also the session's runtime folder, which Wayland's and Qt's libraries look in.
    std::filesystem::permissions(*folder_, std::filesystem::perms::owner_all);
    const std::string silent = (*folder_ / "silent-bus").string();
    // Listening, never accepting: the kernel takes the connection, and nothing ever answers.
    mute_socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", silent.c_str());
    if (bind(mute_socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(mute_socket_, 16) != 0)
      std::perror("the silent bus's socket");
  }

  static void TearDownTestSuite() {
    close(mute_socket_);
    std::filesystem::remove_all(*folder_);
    delete folder_;
    delete compositor_;
  }

  // Puts the process's environment as the case starts in.
  static void StartAs(const Start& Case) {
    Put("QT_QPA_PLATFORM", Case.platform);
    Put("QT_QPA_PLATFORMTHEME", Case.theme);
    Put("XDG_SESSION_TYPE", Case.wayland_session ? "wayland" : nullptr);
    if (Case.wayland_session)
      Put("WAYLAND_DISPLAY", "no-compositor-here");
    else
      Put("WAYLAND_DISPLAY", OnWayland(Case) ? compositor_->c_str() : nullptr);
    Put("XDG_RUNTIME_DIR", folder_->c_str());
    Put("DESKTOP_STARTUP_ID", Case.launcher_id);
    Put("XDG_ACTIVATION_TOKEN", Case.launcher_id);
    const std::filesystem::path bus =
        *folder_ / (Case.bus == Bus::kSilent ? "silent-bus" : "no-bus-here");
    Put("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.string()).c_str());
    // The start sets the locale the environment names: from another, that is a change.
    (void)std::setlocale(LC_ALL, "C");
  }

  static inline std::filesystem::path* folder_ = nullptr;
  // The Wayland compositor the test is run with, if any, as the environment first named it.
  static inline std::string* compositor_ = nullptr;
  static inline int mute_socket_ = -1;
};

TEST_P(StartupOrder, TheEnvironmentIsSettledBeforeAnyThreadStarts) {
  const Start& start = GetParam();
  if (OnX11(start) && std::getenv("DISPLAY") == nullptr)
    GTEST_SKIP() << "no X server to start on: run this under one";
  if (OnWayland(start) && compositor_->empty())
    GTEST_SKIP() << "no Wayland compositor to start on: run this under one";
  StartAs(start);
  TakeCalls();
  backend::InitializePlatform();
  const std::vector<std::string> calls = TakeCalls();
  backend::FinalizePlatform();

  std::string order;
  for (const std::string& call : calls) order += call + "; ";
  std::printf("%s: %s\n", start.name, order.c_str());
  const auto first_thread = std::find(calls.begin(), calls.end(), "a thread");
  ASSERT_NE(first_thread, calls.end()) << "no thread started: the order cannot be seen";
  for (const std::string& change : start.settled)
    EXPECT_TRUE(std::find(calls.begin(), first_thread, change) != first_thread)
        << change << ": not before the first thread";
  for (auto call = first_thread; call != calls.end(); ++call)
    EXPECT_EQ(*call, "a thread") << "the environment changed after a thread started";
}

INSTANTIATE_TEST_SUITE_P(EachWayOfStarting, StartupOrder, testing::ValuesIn(kStarts),
                         [](const testing::TestParamInfo<Start>& Info) {
                           return std::string(Info.param.name);
                         });

}  // namespace
