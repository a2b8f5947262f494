// The guard around event handling: whatever a handler throws is reported in one line and the
// program goes on after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Runtime.h"
#include "Throwers.h"

namespace {

struct ThrowCase {
  const char* name;
  std::function<void()> handler;
  std::string report;  // what stands on the standard error stream, then the program's next line
};

// Each thrower's report, and a handler that succeeds, which is not reported at all.
std::vector<ThrowCase> ThrowCases() {
  std::vector<ThrowCase> cases;
  for (const Thrower& thrower : kThrowers) {
    const std::string what = thrower.What != nullptr ? thrower.What : "An unknown error occurred.";
    cases.push_back({thrower.Name, thrower.Throw, ": " + what + "\r?\nwent on\r?\n$"});
  }
  cases.push_back({"Nothing", [] {}, "^went on\r?\n$"});
  return cases;
}

class Guard : public testing::TestWithParam<ThrowCase> {};

// Run in a child process: a throw that got past would end it by std::terminate, not with 0.
TEST_P(Guard, ReportsWhatTheHandlerThrewAndTheProgramGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ThrowCase& c = GetParam();
  EXPECT_EXIT(
      {
        common::Guarded(c.handler);
        std::fputs("went on\n", stderr);
        std::exit(0);
      },
      testing::ExitedWithCode(0), c.report);
}

INSTANTIATE_TEST_SUITE_P(Throws, Guard, testing::ValuesIn(ThrowCases()),
                         [](const testing::TestParamInfo<ThrowCase>& param_info) {
                           return param_info.param.name;
                         });

}  // namespace
