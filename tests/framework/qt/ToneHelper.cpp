// Test helper: sounds a tone several times and prints how long each call held it, in ms.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Framework.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: tone_player HZ MS TIMES\n", stderr);
    return 2;
  }
  const auto hz = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
  const auto ms = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  const auto times = std::strtoul(argv[3], nullptr, 10);
  for (unsigned long i = 0; i < times; ++i) {
    const auto start = std::chrono::steady_clock::now();
    PlayTone(hz, ms);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f\n", took.count());
  }
  return 0;
}
