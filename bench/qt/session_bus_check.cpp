// The session bus check's own cost at start-up: the time it takes on the bus it is run under.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "SessionBus.h"

int main() {
  constexpr int kChecks = 201;
  std::vector<double> milliseconds;
  int answered = 0;
  for (int i = 0; i < kChecks; ++i) {
    const auto start = std::chrono::steady_clock::now();
    answered +=
        linuxsys::CheckSessionBus(std::chrono::milliseconds(250)) == linuxsys::SessionBus::kAnswers;
    milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf("session bus check: median %.2f ms, max %.2f ms, %d of %d checks answered\n",
              milliseconds[kChecks / 2], milliseconds.back(), answered, kChecks);
  return answered == kChecks ? 0 : 1;
}
