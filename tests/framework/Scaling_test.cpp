// Tests of scaling design values to a screen's DPI, rounded as Windows' MulDiv rounds.
#include "Scaling.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  int value, dpi, expected;
};

class ScaledTest : public ::testing::TestWithParam<Case> {};

TEST_P(ScaledTest, RoundsToTheNearestWithHalvesAwayFromZero) {
  const Case& c = GetParam();
  EXPECT_EQ(scaling::Scaled(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
}

INSTANTIATE_TEST_SUITE_P(
    Values, ScaledTest,
    ::testing::Values(Case{284, 96, 284}, Case{113, 96, 113},    // the design DPI changes nothing
                      Case{113, 144, 170},                       // 169.5: the half goes up
                      Case{25, 144, 38}, Case{75, 120, 94},      // 37.5 up; 93.75 to the nearest
                      Case{25, 120, 31},                         // 31.25 down
                      Case{-12, 144, -18}, Case{-25, 144, -38},  // font heights: away from zero
                      Case{-11, 120, -14},                       // -13.75
                      Case{0, 192, 0}, Case{113, 192, 226},
                      // Beyond 32 bits on the way, as MulDiv's 64-bit product is.
                      Case{30000000, 288, 90000000}));

}  // namespace
