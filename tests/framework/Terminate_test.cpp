// The terminate handler: what nothing caught is reported in one line and the process ends
// with an error code.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "Framework.h"
#include "Runtime.h"

namespace {

// Throws through a boundary that lets nothing pass, as a handler called from a noexcept
// platform callback would.
void ThrowThroughNoexcept(const std::function<void()>& action) noexcept { action(); }

struct EscapeCase {
  const char* name;
  std::function<void()> escape;
  const char* report;
};

class Termination : public testing::TestWithParam<EscapeCase> {};

TEST_P(Termination, IsReportedInOneLineAndEndsWithAnErrorCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const EscapeCase& c = GetParam();
  EXPECT_EXIT(
      {
        std::set_terminate(backend::ReportTermination);
        c.escape();
      },
      testing::ExitedWithCode(1), c.report);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, Termination,
    testing::Values(
        EscapeCase{
            "StandardError",
            [] { ThrowThroughNoexcept([] { throw std::runtime_error("the disk is full"); }); },
            "An unexpected error stopped the program: the disk is full\r?\n"},
        EscapeCase{"FrameworkError",
                   [] { ThrowThroughNoexcept([] { throw EReadError("TFORM1, line 3: bad"); }); },
                   "An unexpected error stopped the program: TFORM1, line 3: bad\r?\n"},
        EscapeCase{"AnythingElse", [] { ThrowThroughNoexcept([] { throw 42; }); },
                   "An unknown error stopped the program.\r?\n"},
        EscapeCase{"NoException", [] { std::terminate(); },
                   "An internal error stopped the program.\r?\n"}),
    [](const testing::TestParamInfo<EscapeCase>& param) { return param.param.name; });

}  // namespace
