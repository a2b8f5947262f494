// Tests of the main window's clicks, display and tone, on the real form shown by the back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpectedForm.h"
#include "MainWindowFixture.h"
#include "MainWindowLayout.h"
#include "PeerProbe.h"

namespace {

using Events = std::vector<std::string>;

// What the program's own form definition, as the program carries it, gives the main window
// before it is shown (showing it places it on the screen).
TEST_F(MainWindowTest, FormDefinitionGivesTheWindowAndItsControls) {
  // SetUp has already shown the fixture's Form1, so the definition is read into a second form that
  // is never shown.
  TForm1 form(nullptr);
  form.ReadForm(TForm1::Published);
  ExpectForm(form, {.Name = "Form1",
                    .Caption = main_window::kTitle,
                    .Left = 326,
                    .Top = 184,
                    .ClientWidth = main_window::kClientWidth,
                    .ClientHeight = main_window::kClientHeight,
                    .Position = poMainFormCenter,
                    .BorderIcons = biSystemMenu,
                    .Color = clBtnFace,
                    .Font = {.Name = "ＭＳ ゴシック",
                             .Charset = csShiftJIS,
                             .Height = -12,
                             .Color = clWindowText,
                             .Style = 0}});

  // The rows come from the layout table that the native window test below also reads, so a changed
  // place or caption is entered once for both.
  std::vector<ExpectedControl> expected;
  for (const main_window::Control& c : main_window::kControls)
    expected.push_back({c.Name, c.Left, c.Top, c.Width, c.Height, c.Caption, c.TabOrder});
  // Fatal on a mismatch, because the checks below index the list of controls.
  ASSERT_EQ(form.Controls().size(), expected.size());
  // Every control draws in the window's font.
  ExpectControls(form, expected);
  // The published pointers must be the very objects in the list, in this order. A failure ends the
  // test here, before the pointers are dereferenced.
  ASSERT_EQ(form.Button1, form.Controls()[0]);
  ASSERT_EQ(form.Button2, form.Controls()[1]);
  ASSERT_EQ(form.Panel1, form.Controls()[2]);
  // This shows only that reading the definition bound some handler; the click tests below show
  // what each handler does.
  EXPECT_TRUE(form.Button1->OnClick);
  EXPECT_TRUE(form.Button2->OnClick);

  const TPanel& panel = *form.Panel1;
  EXPECT_EQ(panel.Alignment, taRightJustify);
  EXPECT_EQ(panel.BevelKind, bkTile);
  EXPECT_EQ(panel.EffectiveColor(), clWhite);
  EXPECT_EQ(panel.BevelOuter, bvRaised);
  EXPECT_EQ(panel.BevelInner, bvNone);
  EXPECT_EQ(panel.BevelWidth, 1);
}

// What the back end shows of the main window, read from its native windows.
TEST_F(MainWindowTest, WindowShowsTheDefinitionsTitleSizeControlsAndFont) {
  EXPECT_EQ(peer_probe::Title(*Form1), main_window::kTitle);
  EXPECT_EQ(peer_probe::ClientSize(*Form1),
            (peer_probe::Size{main_window::kClientWidth, main_window::kClientHeight}));
  EXPECT_EQ(peer_probe::FrameBoxes(*Form1), (peer_probe::Boxes{true, false, false}));
  EXPECT_TRUE(peer_probe::Resizable(*Form1)) << "the frame cannot be resized";
  ASSERT_EQ(Form1->Controls().size(), main_window::kControls.size());
  for (size_t i = 0; i < main_window::kControls.size(); ++i) {
    const main_window::Control& e = main_window::kControls[i];
    const TControl& control = *Form1->Controls()[i];
    SCOPED_TRACE(e.Name);
    // Row and control are paired by index alone. If the names differ, the order has changed and
    // the comparisons that follow would be between strangers, so the test stops.
    ASSERT_EQ(control.Name, e.Name);
    EXPECT_EQ(peer_probe::PlaceInParent(control),
              (peer_probe::Bounds{e.Left, e.Top, e.Width, e.Height}));
    EXPECT_EQ(peer_probe::Text(control), e.Caption);
  }
  for (const TControl* control :
       {static_cast<const TControl*>(Form1), static_cast<const TControl*>(Form1->Button1),
        static_cast<const TControl*>(Form1->Button2),
        static_cast<const TControl*>(Form1->Panel1)}) {
    SCOPED_TRACE(control->Name);
    // The definition's font height of -12 is read back from the native window as 12.
    EXPECT_EQ(peer_probe::FontHeight(*control), 12);
    EXPECT_FALSE(peer_probe::FontIsBold(*control));
  }
}

// The focus starts on the start button; Tab goes to the stop button, passing over the display,
// and back.
TEST_F(MainWindowTest, FocusStartsOnTheStartButtonAndTabSkipsThePanel) {
  EXPECT_EQ(peer_probe::FocusedHandle(*Form1), Form1->Button1->Handle());
  peer_probe::PressTab(*Form1);
  EXPECT_EQ(peer_probe::FocusedHandle(*Form1), Form1->Button2->Handle());
  peer_probe::PressTab(*Form1);
  EXPECT_EQ(peer_probe::FocusedHandle(*Form1), Form1->Button1->Handle());
}

// Space clicks the button that has the focus: the start button, and a Tab on, the stop button.
TEST_F(MainWindowTest, SpaceClicksTheFocusedButton) {
  peer_probe::PressSpace(*Form1);
  EXPECT_EQ(peer_probe::Text(*Form1->Panel1), "0.000 ");
  peer_probe::PressTab(*Form1);
  Wait(1500);
  peer_probe::PressSpace(*Form1);
  EXPECT_EQ(peer_probe::Text(*Form1->Panel1), "1.500 ");
  // The stop button still has the focus, so another Space is a second stop. It shows 1500 + 500
  // ms, since the first stop did not move the starting point.
  Wait(500);
  peer_probe::PressSpace(*Form1);
  EXPECT_EQ(peer_probe::Text(*Form1->Panel1), "2.000 ");
  EXPECT_EQ(event_log::Take(), (Events{"paint 0.000 ", "paint 1.500 ", "tone 200 800",
                                       "paint 2.000 ", "tone 200 800"}));
}

// A press of the native buttons, as a screen reader's, runs their handlers, and the display's
// native window shows what they set.
TEST_F(MainWindowTest, PressesOfTheNativeButtonsRunTheHandlers) {
  // The press is only queued at first; the handler runs when the queue is handled, so the display
  // can be read as soon as this returns.
  const auto press = [](const TButton& button) {
    peer_probe::QueueAccessiblePress(button);
    peer_probe::HandleQueued();
  };
  peer_probe::HandleQueued();  // the first show's own paints
  // SetUp emptied the log before those queued paints were handled, so it has to be emptied again
  // or they would head the list compared at the end.
  event_log::Take();
  press(*Form1->Button2);
  EXPECT_EQ(peer_probe::Text(*Form1->Panel1), "Panel1");  // no start yet
  press(*Form1->Button1);
  EXPECT_EQ(peer_probe::Text(*Form1->Panel1), "0.000 ");
  fake_counter::Advance(625'000);  // 62.5 ms
  press(*Form1->Button2);
  // 625'000 ticks at 10 MHz are 0.0625 s, exactly halfway between two thousandths. The display
  // rounds the half up; rounding to even would give 0.062.
  EXPECT_EQ(peer_probe::Text(*Form1->Panel1), "0.063 ");
  EXPECT_EQ(event_log::Take(), (Events{"paint 0.000 ", "paint 0.063 ", "tone 200 800"}));
}

TEST_F(MainWindowTest, ClosingTheMainWindowHidesItAndEndsTheLoop) {
  // The handle is taken before closing, so that finding the same one afterwards shows the window
  // was kept. The null check at the end stops two null handles from passing as equal.
  void* const window = Form1->Handle();
  EXPECT_TRUE(peer_probe::ClosingEndsTheLoop(*Form1)) << "closing left the loop running";
  EXPECT_FALSE(peer_probe::IsShown(*Form1));
  EXPECT_FALSE(Form1->Visible());
  EXPECT_EQ(Form1->Handle(), window);  // hidden, not destroyed
  EXPECT_NE(window, nullptr);
}

// SetUp creates this one form through CreateForm and never names it the main form. The title
// expected here depends on the name of the test executable, so renaming that target means changing
// it too.
TEST_F(MainWindowTest, TheWindowIsTheApplicationsMainForm) {
  EXPECT_EQ(Application->MainForm(), Form1);
  EXPECT_EQ(Application->Title, "main_window_tests");  // the executable's name
}

// The display keeps the caption from the form definition, and the empty log shows that the click
// neither painted nor sounded.
TEST_F(MainWindowTest, StopBeforeAnyStartChangesNothing) {
  Form1->Button2->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), "Panel1");
  EXPECT_EQ(event_log::Take(), Events{});
}

// No queued messages are handled between the click and the reading of the log, so the paint has to
// happen within the click itself.
TEST_F(MainWindowTest, StartShowsZeroAndSoundsNoTone) {
  Form1->Button1->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), "0.000 ");
  EXPECT_EQ(event_log::Take(), Events{"paint 0.000 "});
}

// Paints and tones go into one log, so comparing the whole list checks their order as well as
// their number.
TEST_F(MainWindowTest, StopPaintsTheValueBeforeTheTone) {
  Form1->Button1->Click();
  fake_counter::Advance(625'000);  // 62.5 ms
  Form1->Button2->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), "0.063 ");
  EXPECT_EQ(event_log::Take(), (Events{"paint 0.000 ", "paint 0.063 ", "tone 200 800"}));
}

// The second stop shows 1500 + 1000 ms. Had the first stop restarted the measurement, it would
// show 1.000.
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

// The components are counted after the first start, when the stopwatch already exists, so an equal
// count later means that the second start made no other. The final 0.500 shows the restart:
// measured from the first start it would be 3.500.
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

// The old count doubles as the index of the component added last. The count is asserted first so
// that this index exists, and the cast gives null if the component is of another type.
TEST_F(MainWindowTest, TheFirstStartCreatesAStopWatchOwnedByTheWindow) {
  const int before = Form1->ComponentCount();
  Form1->Button1->Click();
  ASSERT_EQ(Form1->ComponentCount(), before + 1);
  EXPECT_NE(dynamic_cast<TqvJStopWatch*>(Form1->Components(before)), nullptr);
}

// The window menu's one item keeps the window on top while checked; each start begins without.
TEST_F(MainWindowTest, WindowMenuItemTogglesStayingOnTopAndItsCheckMark) {
  ASSERT_EQ(Form1->SystemMenuItems(), std::vector<TMenuItem*>{Form1->StayOnTop1});
  TMenuItem& item = *Form1->StayOnTop1;
  EXPECT_EQ(item.Caption(), "常に手前に表示");
  EXPECT_TRUE(item.Enabled());
  EXPECT_FALSE(item.Checked());
  EXPECT_FALSE(peer_probe::KeptOnTop(*Form1));
  // The first click switches on and the second off. After each, the check mark, the form's style
  // and the native window must agree, so a change that updates only one of them fails.
  for (const bool on_top : {true, false}) {
    item.Click();
    EXPECT_EQ(item.Checked(), on_top);
    EXPECT_EQ(Form1->FormStyle(), on_top ? fsStayOnTop : fsNormal);
    EXPECT_EQ(peer_probe::KeptOnTop(*Form1), on_top);
  }
  // Nothing else moves: no display, no tone.
  EXPECT_EQ(Form1->Panel1->Caption(), "Panel1");
  EXPECT_EQ(event_log::Take(), Events{});
}

// One row of the display test. The name becomes part of the test's name, so it must be unique and
// made of letters and digits; the ticks pass between start and stop.
struct Shown {
  const char* name;
  std::int64_t ticks;  // at 10 MHz
  const char* separator;
  const char* display;
};

// The window fixture already derives from the test base class, so only the parameter interface is
// added; TestWithParam would bring in a second test base.
class DisplayTest : public MainWindowTest, public ::testing::WithParamInterface<Shown> {};

TEST_P(DisplayTest, ShowsSecondsWithThreeDecimalsAndATrailingBlank) {
  // Set before the start, because the start already formats a zero. SetUp resets the settings for
  // each test, so a row's separator does not reach the next.
  FormatSettings.DecimalSeparator = GetParam().separator;
  Form1->Button1->Click();
  fake_counter::Advance(GetParam().ticks);
  Form1->Button2->Click();
  EXPECT_EQ(Form1->Panel1->Caption(), GetParam().display);
}

// The first two rows lie one tick apart around a half: 999.5 ms rounds up and carries into the
// units, while 999.4999 ms must stay at 0.999. Rounding in two steps, first to a tenth of a
// millisecond, would wrongly carry the second as well. The long row, 12345.6789 s, shows that
// large values stay plain seconds, without minutes or digit grouping.
INSTANTIATE_TEST_SUITE_P(
    Values, DisplayTest,
    ::testing::Values(Shown{"HalfUpIntoTheUnits", 9'995'000, ".", "1.000 "},
                      Shown{"JustBelowTheCarry", 9'994'999, ".", "0.999 "},
                      Shown{"TenSecondsShownWhole", 100'000'000, ".", "10.000 "},
                      Shown{"LongMeasurement", 123'456'789'000, ".", "12345.679 "},
                      Shown{"CommaSeparator", 15'000'000, ",", "1,500 "}),
    [](const ::testing::TestParamInfo<Shown>& param) { return param.param.name; });

}  // namespace
