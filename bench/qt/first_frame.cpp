// Launches a program and times, as the X server sees it, its window's map and its first frame.
//
// Usage: first-frame PROGRAM [SETTLE-MS]
//
// Prints one line: "MAP-US FRAME-US PEAK-KIB": microseconds from launch to the first top-level
// window being mapped, microseconds from launch until paints inside that window have covered
// all of it, and the program's peak resident memory once it has run SETTLE-MS (500) more.
// Paints are seen as damage on the root window, so this needs the server without a compositor
// and without a window manager's frames, as a private Xvfb is.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Generous: a loaded machine can take seconds to start Qt.
constexpr auto kTimeout = std::chrono::seconds(30);

long Microseconds(Clock::time_point from, Clock::time_point to) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::microseconds>(to - from).count());
}

// The pixels of one window that paints have reached so far.
class Coverage {
 public:
  void Reset(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    painted_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    left_ = painted_.size();
  }

  // Marks a rectangle given in root coordinates.
  void Add(int x, int y, int width, int height) {
    const int left = std::max(x - x_, 0), right = std::min(x + width - x_, width_);
    const int top = std::max(y - y_, 0), bottom = std::min(y + height - y_, height_);
    for (int row = top; row < bottom; ++row)
      for (int column = left; column < right; ++column) {
        if (painted_[static_cast<size_t>(row * width_ + column)] == 0) {
          painted_[static_cast<size_t>(row * width_ + column)] = 1;
          --left_;
        }
      }
  }

  bool Complete() const { return !painted_.empty() && left_ == 0; }

 private:
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  std::vector<unsigned char> painted_;
  size_t left_ = 0;
};

long PeakKiB(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

int Fail(const char* message) {
  std::fprintf(stderr, "first-frame: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [SETTLE-MS]\n", argv[0]);
    return 2;
  }
  const auto settle = std::chrono::milliseconds(argc > 2 ? std::atol(argv[2]) : 500);

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return Fail("no X display");
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error))
    return Fail("the X server has no DAMAGE extension");
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XDamageCreate(display, root, XDamageReportRawRectangles);
  XSync(display, False);

  const Clock::time_point launch = Clock::now();
  const pid_t program = fork();
  if (program < 0) return Fail("cannot start the program");
  if (program == 0) {
    close(ConnectionNumber(display));
    // Its own messages would mix with the figures.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execl(argv[1], argv[1], static_cast<char*>(nullptr));
    _exit(127);
  }

  Window window = 0;
  Coverage coverage;
  Clock::time_point mapped, framed;
  bool done = false;
  while (!done) {
    if (Clock::now() - launch > kTimeout) {
      kill(program, SIGKILL);
      waitpid(program, nullptr, 0);
      return Fail("the program showed no complete frame in time");
    }
    if (waitpid(program, nullptr, WNOHANG) == program) return Fail("the program ended early");
    if (XPending(display) == 0) {
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && window == 0 && !event.xmap.override_redirect) {
      mapped = Clock::now();
      window = event.xmap.window;
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, window, &attributes))
        return Fail("the mapped window went away");
      coverage.Reset(attributes.x, attributes.y, attributes.width, attributes.height);
    } else if (event.type == ConfigureNotify && window != 0 && event.xconfigure.window == window) {
      // Moved or resized after the map: what counts is a frame at the final place.
      coverage.Reset(event.xconfigure.x, event.xconfigure.y, event.xconfigure.width,
                     event.xconfigure.height);
    } else if (event.type == damage_event + XDamageNotify && window != 0) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      coverage.Add(damage.area.x, damage.area.y, damage.area.width, damage.area.height);
      if (coverage.Complete()) {
        framed = Clock::now();
        done = true;
      }
    }
  }

  std::this_thread::sleep_for(settle);
  const long peak = PeakKiB(program);
  kill(program, SIGTERM);
  waitpid(program, nullptr, 0);
  XCloseDisplay(display);
  std::printf("%ld %ld %ld\n", Microseconds(launch, mapped), Microseconds(launch, framed), peak);
  return 0;
}
