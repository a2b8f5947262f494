// The hold that the tone runs in, on every back end: no framework code runs while it lasts and
// what came meanwhile runs after it, screen readers' presses first and then the user's input in
// the order it was made, while the window goes on painting and answering screen readers. Read
// through each back end's probes, as the conformance test reads. And what the back ends' event
// handling meets that throws stays inside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Backend.h"
#include "EventLog.h"
#include "PaintProbe.h"
#include "PeerProbe.h"
#include "TestForm.h"

namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// The hold's work in these tests: it lasts until the back end's loop has taken, as far as it
// takes anything during a hold, all that was queued for it before.
void UntilTheLoopHasTakenWhatWasQueued(const TForm& Form) {
  ASSERT_TRUE(peer_probe::AwaitTaken(Form, 5000)) << "the loop did not turn during the hold";
}

class HoldTest : public PlatformTest {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TTestForm>(nullptr);
    form_->ReadForm(TTestForm::Published, TestFormDefinition(), "hold");
    for (TButton* button : {form_->Button1, form_->Button2})
      button->OnClick = [this, button](TObject*) {
        log_.push_back("click " + button->Name + (form_->Visible() ? "" : " (closed)"));
      };
    form_->Show();
    peer_probe::HandleQueued();  // the first show's own events
    event_log::Take();
  }

  TTestForm& Form() { return *form_; }
  // A hold whose work lasts until the loop has taken what was queued before it.
  void Hold() {
    backend::HoldWhile([this] { UntilTheLoopHasTakenWhatWasQueued(Form()); });
  }

  std::unique_ptr<TTestForm> form_;
  std::vector<std::string> log_;  // the framework's handlers, as they ran
};

// Screen readers' presses come to the form during the hold without being user input, so the
// back end handles them then: the clicks they make wait until the hold is over and then run in
// the order they came. The user's close that came last takes effect after them, as the user's
// input does.
TEST_F(HoldTest, FrameworkCodeWaitsUntilTheHoldIsOverThenRunsInOrder) {
  peer_probe::QueueAccessiblePress(*Form().Button2);
  peer_probe::QueueAccessiblePress(*Form().Button1);
  peer_probe::QueueCloseRequest(Form());
  Hold();
  EXPECT_THAT(log_, ElementsAre());
  EXPECT_TRUE(Form().Visible()) << "the close took effect during the hold";

  peer_probe::HandleQueued();
  EXPECT_THAT(log_, ElementsAre("click Button2", "click Button1"));
  EXPECT_FALSE(peer_probe::IsShown(Form()));
}

// Keys and clicks made during the hold stay with the window system until it is over: the focus
// has not moved when it ends. Then they reach the controls in the order they were made: Tab
// takes the focus to Button2, and the click on it leaves it there.
TEST_F(HoldTest, UserInputReachesTheControlsOnlyAfterTheHoldInOrder) {
  ASSERT_EQ(peer_probe::FocusedHandle(Form()), Form().Button1->Handle());
  peer_probe::QueueUserTab(Form());
  peer_probe::QueueUserClick(*Form().Button2);
  Hold();
  EXPECT_EQ(peer_probe::FocusedHandle(Form()), Form().Button1->Handle())
      << "the Tab moved the focus during the hold";
  EXPECT_THAT(log_, ElementsAre());

  peer_probe::HandleQueued();
  EXPECT_EQ(peer_probe::FocusedHandle(Form()), Form().Button2->Handle());
  EXPECT_THAT(log_, ElementsAre("click Button2"));
}

// What comes during a hold, in the order it comes, and the handlers that then run, in order.
struct MixedSequence {
  std::string Name;
  std::vector<std::function<void(TTestForm&)>> Arrivals;
  std::vector<std::string> Handled;
  bool Closed = false;
  friend std::ostream& operator<<(std::ostream& Out, const MixedSequence& Sequence) {
    return Out << Sequence.Name;
  }
};

void UserClicksButton1(TTestForm& Form) { peer_probe::QueueUserClick(*Form.Button1); }
void ReaderPressesButton2(TTestForm& Form) { peer_probe::QueueAccessiblePress(*Form.Button2); }
void UserCloses(TTestForm& Form) { peer_probe::QueueCloseRequest(Form); }
void ClosedFromElsewhere(TTestForm& Form) { peer_probe::QueueCloseFromElsewhere(Form); }

class HoldOrderTest : public HoldTest, public ::testing::WithParamInterface<MixedSequence> {};

// The user's own input keeps its order with the user's close: a click made before the close is
// handled while the form is still shown, also where the close comes from elsewhere (on Windows
// the task bar's, which does not wait with the input). A screen reader's press is no user input:
// the back ends handle it during the hold, as Windows handles the messages other programs send
// before the input waiting in the queue, and what it runs comes first once the hold is over, before
// the user's input, wherever it came among it.
TEST_P(HoldOrderTest, RunsAfterTheHoldInTheDocumentedOrder) {
  for (const auto& arrive : GetParam().Arrivals) arrive(Form());
  Hold();
  EXPECT_THAT(log_, ElementsAre()) << "a handler ran during the hold";

  peer_probe::HandleQueued();
  EXPECT_EQ(log_, GetParam().Handled);
  EXPECT_EQ(peer_probe::IsShown(Form()), !GetParam().Closed);
}

INSTANTIATE_TEST_SUITE_P(MixedSequences, HoldOrderTest,
                         ::testing::Values(MixedSequence{"AClickThenTheUsersClose",
                                                         {UserClicksButton1, UserCloses},
                                                         {"click Button1"},
                                                         true},
                                           MixedSequence{"AClickThenACloseFromElsewhere",
                                                         {UserClicksButton1, ClosedFromElsewhere},
                                                         {"click Button1"},
                                                         true},
                                           MixedSequence{"AClickThenAReadersPress",
                                                         {UserClicksButton1, ReaderPressesButton2},
                                                         {"click Button2", "click Button1"}},
                                           MixedSequence{"AReadersPressThenAClick",
                                                         {ReaderPressesButton2, UserClicksButton1},
                                                         {"click Button2", "click Button1"}}),
                         [](const ::testing::TestParamInfo<MixedSequence>& Info) {
                           return Info.param.Name;
                         });

// What a hold kept goes through the gate again when it runs: a hold that begins before it has
// run (the handler that held goes on to sound a second tone) keeps it until that one is over too.
TEST_F(HoldTest, WhatAHoldKeptWaitsForTheNextHoldToo) {
  peer_probe::QueueAccessiblePress(*Form().Button2);
  Hold();
  Hold();
  EXPECT_THAT(log_, ElementsAre()) << "the kept click ran during the second hold";

  peer_probe::HandleQueued();
  EXPECT_THAT(log_, ElementsAre("click Button2"));
}

// A caption set just before the hold (the new value, before the tone) is painted while the hold
// lasts, and a screen reader that asks for it then is answered.
TEST_F(HoldTest, TheWindowPaintsAndAnswersScreenReadersWhileItHolds) {
  WatchPaints(*Form().Panel1);
  Form().Panel1->SetCaption("1.234 ");
  bool painted = false;
  std::optional<std::string> answer;
  backend::HoldWhile([&painted, &answer, this] {
    painted = event_log::WaitFor("paint 1.234 ", 5s);
    answer = peer_probe::AskText(*Form().Panel1, 5000);
  });
  EXPECT_TRUE(painted) << "the display was not painted during the hold";
  EXPECT_EQ(answer, std::optional<std::string>("1.234 ")) << "the reader was not answered";
}

// What the work throws reaches the caller once the hold is over, and the next hold still works.
TEST_F(HoldTest, AFailureInTheWorkReachesTheCaller) {
  EXPECT_THROW(backend::HoldWhile([] { throw Exception("no tone"); }), Exception);
  bool ran = false;
  backend::HoldWhile([&ran] { ran = true; });
  EXPECT_TRUE(ran);
  peer_probe::QueueAccessiblePress(*Form().Button1);
  peer_probe::HandleQueued();
  EXPECT_THAT(log_, ElementsAre("click Button1")) << "a click after a failed hold was kept";
}

// Not one of the framework's system colours: only a mistake in a program makes one.
constexpr TColor kNoSystemColor = kSystemColorFlag | 0x7Fu;

// A colour the back end cannot convert, met while it erases and paints a shown form and its
// panel, is reported as an event
// handler's failure is, and the program goes on: nothing is thrown out of a window procedure or a
// Qt event handler. Run in a child process, which a throw that got out would end by std::terminate,
// not with 0.
TEST_F(HoldTest, AColourThatCannotBeDrawnIsReportedAndTheProgramGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        try {
          Form().SetColor(kNoSystemColor);
        } catch (const Exception&) {
          // A back end that converts the colour as it takes it refuses it to the caller too.
        }
        peer_probe::Capture(Form());
        peer_probe::Capture(*Form().Panel1);
        peer_probe::HandleQueued();
        std::fputs("went on\n", stderr);
        std::fflush(stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0),
      ::testing::AllOf(::testing::HasSubstr("not one of the framework's system colours"),
                       ::testing::HasSubstr("went on")));
}

}  // namespace
