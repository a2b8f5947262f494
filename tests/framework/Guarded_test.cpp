// The guard around event handling: whatever a handler throws is reported in one line and the
// program goes on after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "Framework.h"
#include "Runtime.h"

namespace {

struct ThrowCase {
  const char* name;
  std::function<void()> handler;
  const char* report;  // what stands on the standard error stream, then the program's next line
};

class Guard : public testing::TestWithParam<ThrowCase> {};

// Run in a child process: a throw that got past would end it by std::terminate, not with 0.
TEST_P(Guard, ReportsWhatTheHandlerThrewAndTheProgramGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ThrowCase& c = GetParam();
  EXPECT_EXIT(
      {
        backend::Guarded(c.handler);
        std::fputs("went on\n", stderr);
        std::exit(0);
      },
      testing::ExitedWithCode(0), c.report);
}

INSTANTIATE_TEST_SUITE_P(
    Throws, Guard,
    testing::Values(ThrowCase{"StandardError", [] { throw std::runtime_error("the disk is full"); },
                              ": the disk is full\r?\nwent on\r?\n$"},
                    ThrowCase{"FrameworkError", [] { throw EReadError("TFORM1, line 3: bad"); },
                              ": TFORM1, line 3: bad\r?\nwent on\r?\n$"},
                    ThrowCase{"AnythingElse", [] { throw 42; },
                              ": An unknown error occurred.\r?\nwent on\r?\n$"},
                    // A handler that succeeds is not reported at all.
                    ThrowCase{"Nothing", [] {}, "^went on\r?\n$"}),
    [](const testing::TestParamInfo<ThrowCase>& param_info) { return param_info.param.name; });

}  // namespace
