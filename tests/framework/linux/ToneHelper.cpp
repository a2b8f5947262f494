// Test helper: sounds tones and prints how long each call held it, in ms, one line per tone.
// Given TIMES it plays that many tones in a row; without, one for each line read on standard
// input, so that a test can change the sound system between two tones.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Framework.h"

namespace {

void PlayAndTime(unsigned hz, unsigned ms) {
  const auto start = std::chrono::steady_clock::now();
  PlayTone(hz, ms);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  std::printf("%.3f\n", took.count());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: tone_player HZ MS [TIMES]\n", stderr);
    return 2;
  }
  const auto hz = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
  const auto ms = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  if (argc == 4) {
    for (unsigned long i = 0, times = std::strtoul(argv[3], nullptr, 10); i < times; ++i) {
      PlayAndTime(hz, ms);
    }
    return 0;
  }
  for (int c; (c = std::getchar()) != EOF;) {
    if (c == '\n') PlayAndTime(hz, ms);
  }
  return 0;
}
