// Tests of centring a window on the primary screen.
#include "Placement.h"

#include <gtest/gtest.h>

namespace {

// Each row of the table becomes one test, which hands its screen, window and desktop numbers to
// placement::Centered and compares the point that comes back.
struct Case {
  // Ends the generated test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  int screen_width, screen_height, outer_width, outer_height, desktop_left, desktop_top;
  placement::Point expected;
};

class CenteredTest : public ::testing::TestWithParam<Case> {};

TEST_P(CenteredTest, HalvesTheRoomLeftDroppingTheFraction) {
  const Case& c = GetParam();
  EXPECT_EQ(placement::Centered(c.screen_width, c.screen_height, c.outer_width, c.outer_height,
                                c.desktop_left, c.desktop_top),
            c.expected);
}

// Odd room: (1025 - 300) / 2 = 362.5 gives 362. The desktop's edge is a lower bound: 400 replaces
// 362 in the last row, while -1280 leaves it alone.
INSTANTIATE_TEST_SUITE_P(
    Screens, CenteredTest,
    ::testing::Values(
        Case{"EvenRoom", 1920, 1080, 300, 152, 0, 0, {810, 464}},
        Case{"OddRoomDropsTheHalf", 1025, 769, 300, 152, 0, 0, {362, 308}},
        Case{"WindowLargerThanTheScreenStopsAtTheDesktopEdge", 800, 600, 1000, 700, 0, 0, {0, 0}},
        Case{"DesktopReachingLeftOfThePrimaryScreen", 1024, 768, 300, 152, -1280, 0, {362, 308}},
        Case{"DesktopEdgeRightOfTheHalf", 1024, 768, 300, 152, 400, 320, {400, 320}}),
    [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

}  // namespace
