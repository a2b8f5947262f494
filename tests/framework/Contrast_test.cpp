// Tests of the text colour chosen for a background by the contrast of their luminances.
#include "Contrast.h"

#include <gtest/gtest.h>

namespace {

// Colours as 0x00BBGGRR.
constexpr TColor kNearWhite = 0xE6E6E6;  // a dark theme's window text
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kNavy = 0x800000;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGrey118 = 0x767676;  // the lightest grey readable on white
constexpr TColor kGrey119 = 0x777777;  // one step lighter: just too faint
// The contrast the program promises for the display's text, written here rather than taken from
// the code under test, so that a lowered threshold fails.
constexpr double kPromisedRatio = 4.5;

struct RatioCase {
  const char* name;
  TColor first, second;
  double expected;
};

class RatioTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(RatioTest, IsTheSameInEitherOrder) {
  const RatioCase& c = GetParam();
  EXPECT_NEAR(contrast::Ratio(c.first, c.second), c.expected, 0.005);
  EXPECT_DOUBLE_EQ(contrast::Ratio(c.first, c.second), contrast::Ratio(c.second, c.first));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, RatioTest,
    ::testing::Values(RatioCase{"BlackOnWhite", clBlack, clWhite, 21.0},
                      RatioCase{"SameColour", kBlue, kBlue, 1.0},
                      RatioCase{"YellowOnWhite", kYellow, clWhite, 1.07},
                      RatioCase{"BlueOnWhite", kBlue, clWhite, 8.59},
                      // Red and blue weigh differently: a swapped byte order would show here.
                      RatioCase{"RedOnWhite", kRed, clWhite, 4.0},
                      RatioCase{"Grey118OnWhite", kGrey118, clWhite, 4.54},
                      RatioCase{"Grey119OnWhite", kGrey119, clWhite, 4.48}),
    [](const ::testing::TestParamInfo<RatioCase>& param) { return param.param.name; });

struct TextCase {
  const char* name;
  TColor text, face, expected;
};

class ReadableTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReadableTextTest, KeepsReadableTextAndReplacesTheRest) {
  const TextCase& c = GetParam();
  const TColor chosen = contrast::ReadableText(c.text, c.face);
  EXPECT_EQ(chosen, c.expected) << std::hex << "text 0x" << c.text << " on 0x" << c.face;
  EXPECT_GE(contrast::Ratio(chosen, c.face), kPromisedRatio);
}

INSTANTIATE_TEST_SUITE_P(Themes, ReadableTextTest,
                         ::testing::Values(
                             // Readable as the form has it: drawn exactly so.
                             TextCase{"ClassicBlackOnWhite", clBlack, clWhite, clBlack},
                             TextCase{"NavyOnWhite", kNavy, clWhite, kNavy},
                             TextCase{"JustReadableGreyKept", kGrey118, clWhite, kGrey118},
                             TextCase{"WhiteOnBlue", clWhite, kBlue, clWhite},
                             // Too faint: black or white, whichever stands out more from the face.
                             TextCase{"DarkThemeTextOnWhite", kNearWhite, clWhite, clBlack},
                             TextCase{"HighContrastWhiteOnWhite", clWhite, clWhite, clBlack},
                             TextCase{"YellowOnWhite", kYellow, clWhite, clBlack},
                             TextCase{"JustTooFaintGreyReplaced", kGrey119, clWhite, clBlack},
                             TextCase{"RedOnWhite", kRed, clWhite, clBlack},
                             TextCase{"DarkGreyOnBlack", 0x202020, clBlack, clWhite},
                             TextCase{"BlueOnBlue", kBlue, kBlue, clWhite},
                             TextCase{"MidGreyFaceTakesBlack", 0x808080, 0x808080, clBlack}),
                         [](const ::testing::TestParamInfo<TextCase>& param) {
                           return param.param.name;
                         });

}  // namespace
