// The checks of the Windows test programs that cannot link GoogleTest, which brings the C++
// library's own versions of what they test: each failure one line on the error output, and the
// program's exit code from their count. Called from the main thread only.
#pragma once

#include <cstdio>
#include <string>

namespace plain_checks {

inline int failures = 0;

inline void Check(bool Passed, const char* What, const std::string& Detail = {}) {
  if (Passed) return;
  ++failures;
  std::fprintf(stderr, "FAILED: %s %s\n", What, Detail.c_str());
}

// What the program ends with: 0 where every check passed.
inline int Outcome() {
  std::printf("%s\n", failures == 0 ? "all passed" : "some failed");
  return failures == 0 ? 0 : 1;
}

}  // namespace plain_checks
