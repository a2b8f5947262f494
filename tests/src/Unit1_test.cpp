// Tests of the main window's clicks, display and tone, on the real form shown by the back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainWindowFixture.h"

namespace {

using Events = std::vector<std::string>;

TEST_F(MainWindowTest, FormDefinitionGivesTheWindowAndItsControls) {
  EXPECT_EQ(Form1->Caption(), "簡易ストップウォッチ");
  EXPECT_EQ(Form1->ClientWidth(), 284);
  EXPECT_EQ(Form1->ClientHeight(), 113);
  ASSERT_NE(Form1->Button1, nullptr);
  ASSERT_NE(Form1->Button2, nullptr);
  ASSERT_NE(Form1->Panel1, nullptr);
  EXPECT_EQ(Form1->Button1->Caption(), "スタート");
  EXPECT_EQ(Form1->Button2->Caption(), "ストップ");
  EXPECT_EQ(Form1->Panel1->Caption(), "Panel1");
  EXPECT_EQ(Application->MainForm(), Form1);
  EXPECT_EQ(Application->Title, "main_window_tests");  // the executable's name
}

TEST_F(MainWindowTest, StopBeforeAnyStartChangesNothing) {
  Form1->Button2->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), "Panel1");
  EXPECT_EQ(event_log::Take(), Events{});
}

TEST_F(MainWindowTest, StartShowsZeroAndSoundsNoTone) {
  Form1->Button1->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), "0.000 ");
  EXPECT_EQ(event_log::Take(), Events{"paint 0.000 "});
}

TEST_F(MainWindowTest, StopPaintsTheValueBeforeTheTone) {
  Form1->Button1->Click();
  fake_counter::Advance(625'000);  // 62.5 ms
  Form1->Button2->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), "0.063 ");
  EXPECT_EQ(event_log::Take(), (Events{"paint 0.000 ", "paint 0.063 ", "tone 200 800"}));
}

TEST_F(MainWindowTest, EveryStopMeasuresFromTheLastStartWithATone) {
  Form1->Button1->Click();
  Wait(1500);
  Form1->Button2->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), "1.500 ");
  Wait(1000);
  Form1->Button2->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), "2.500 ");
  EXPECT_EQ(event_log::Take(), (Events{"paint 0.000 ", "paint 1.500 ", "tone 200 800",
                                       "paint 2.500 ", "tone 200 800"}));
}

TEST_F(MainWindowTest, StartAgainRestartsAndKeepsOneStopWatch) {
  Form1->Button1->Click();
  const int components = Form1->ComponentCount();
  Wait(3000);
  Form1->Button1->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), "0.000 ");
  EXPECT_EQ(Form1->ComponentCount(), components);
  Wait(500);
  Form1->Button2->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), "0.500 ");
}

TEST_F(MainWindowTest, TheFirstStartCreatesAStopWatchOwnedByTheWindow) {
  const int before = Form1->ComponentCount();
  Form1->Button1->Click();
  ASSERT_EQ(Form1->ComponentCount(), before + 1);
  EXPECT_NE(dynamic_cast<TqvJStopWatch*>(Form1->Components(before)), nullptr);
}

struct Shown {
  const char* name;
  std::int64_t ticks;  // at 10 MHz
  const char* separator;
  const char* display;
};

class DisplayTest : public MainWindowTest, public ::testing::WithParamInterface<Shown> {};

TEST_P(DisplayTest, ShowsSecondsWithThreeDecimalsAndATrailingBlank) {
  FormatSettings.DecimalSeparator = GetParam().separator;
  Form1->Button1->Click();
  fake_counter::Advance(GetParam().ticks);
  Form1->Button2->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), GetParam().display);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DisplayTest,
    ::testing::Values(Shown{"HalfUpIntoTheUnits", 9'995'000, ".", "1.000 "},
                      Shown{"JustBelowTheCarry", 9'994'999, ".", "0.999 "},
                      Shown{"TenSecondsShownWhole", 100'000'000, ".", "10.000 "},
                      Shown{"LongMeasurement", 123'456'789'000, ".", "12345.679 "},
                      Shown{"CommaSeparator", 15'000'000, ",", "1,500 "}),
    [](const ::testing::TestParamInfo<Shown>& param) { return param.param.name; });

}  // namespace
