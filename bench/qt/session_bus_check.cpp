// The buses' check's own cost at start-up: the time it takes on the buses it is run under.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "SessionBus.h"

// The check as the program makes it; the argument names the buses it runs under, for the line
// printed.
int main(int argc, char** argv) {
  const std::string buses = argc > 1 ? argv[1] : "the session bus";
  constexpr int kChecks = 201;
  std::vector<double> milliseconds;
  int answered = 0;
  linuxsys::AccessibilityBus accessibility = linuxsys::AccessibilityBus::Unused;
  for (int i = 0; i < kChecks; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const linuxsys::DesktopBuses verdict =
        linuxsys::CheckDesktopBuses(std::chrono::milliseconds(250), false);
    milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    answered += verdict.Session == linuxsys::SessionBus::Answers &&
                verdict.Accessibility != linuxsys::AccessibilityBus::Silent;
    accessibility = verdict.Accessibility;
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf("buses' check on %s: median %.2f ms, max %.2f ms, %d of %d checks answered%s\n",
              buses.c_str(), milliseconds[kChecks / 2], milliseconds.back(), answered, kChecks,
              accessibility == linuxsys::AccessibilityBus::Answers
                  ? ", the accessibility bus's among them"
                  : "");
  return answered == kChecks ? 0 : 1;
}
