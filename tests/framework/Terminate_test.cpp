// The terminate handler: what nothing caught is reported in one line and the process ends
// with an error code.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "Runtime.h"
#include "Throwers.h"

namespace {

// Throws through a boundary that lets nothing pass, as a handler called from a noexcept
// platform callback would.
void ThrowThroughNoexcept(const std::function<void()>& action) noexcept { action(); }

struct EscapeCase {
  const char* name;
  std::function<void()> escape;
  std::string report;
};

// Each thrower's throw through such a boundary, and a terminate without any exception.
std::vector<EscapeCase> EscapeCases() {
  std::vector<EscapeCase> cases;
  for (const Thrower& thrower : kThrowers) {
    cases.push_back({thrower.Name, [throw_it = thrower.Throw] { ThrowThroughNoexcept(throw_it); },
                     thrower.What != nullptr
                         ? std::string("An unexpected error stopped the program: ") + thrower.What
                         : std::string("An unknown error stopped the program.")});
  }
  cases.push_back(
      {"NoException", [] { std::terminate(); }, "An internal error stopped the program."});
  return cases;
}

class Termination : public testing::TestWithParam<EscapeCase> {};

TEST_P(Termination, IsReportedInOneLineAndEndsWithAnErrorCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const EscapeCase& c = GetParam();
  EXPECT_EXIT(
      {
        std::set_terminate(common::ReportTermination);
        c.escape();
      },
      testing::ExitedWithCode(1), c.report + "\r?\n");
}

INSTANTIATE_TEST_SUITE_P(Escapes, Termination, testing::ValuesIn(EscapeCases()),
                         [](const testing::TestParamInfo<EscapeCase>& param) {
                           return param.param.name;
                         });

}  // namespace
