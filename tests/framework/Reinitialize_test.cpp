// A session with the window system, from InitializePlatform to FinalizePlatform, ends whole: in
// the same process a new one starts as fresh as the first, and a second one is refused while one
// lives. Read through each back end's probes, as the other shared tests read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Backend.h"
#include "PeerProbe.h"

namespace {

using ::testing::ElementsAre;

class TSessionForm : public TForm {
 public:
  using TForm::TForm;
  TButton* Button1 = nullptr;
  TPanel* Panel1 = nullptr;
  static const TPublishedTable Published;
};

const TPublishedTable TSessionForm::Published{
    "TSessionForm",
    {Publish("Button1", &TSessionForm::Button1), Publish("Panel1", &TSessionForm::Panel1)},
    {}};

constexpr char kDefinition[] =
    "object SessionForm: TSessionForm\n"
    "  Left = 40\n  Top = 30\n  ClientWidth = 220\n  ClientHeight = 50\n"
    "  Position = poDesigned\n"
    "  object Button1: TButton\n"
    "    Left = 10\n    Top = 10\n    Width = 75\n    Height = 25\n    Caption = 'Button1'\n"
    "  end\n"
    "  object Panel1: TPanel\n"
    "    Left = 100\n    Top = 10\n    Width = 105\n    Height = 25\n    Caption = 'Panel1'\n"
    "  end\n"
    "end\n";

// A design height in the screen pixels of the form, halves rounded up as Windows rounds them.
int OnScreen(const TForm& Form, int Design) {
  return (2 * Design * peer_probe::PixelsPerInch(Form) + 96) / 192;
}

// What a session showed of its use.
struct Use {
  std::vector<std::string> Clicks;  // the button's clicks, each with the panel's caption then
  int FontHeight = 0;               // the panel's character height on the screen
  int Expected = 0;                 // the one asked for
};

// Uses the session as the program does: a form shown with a font of FontHeight design pixels,
// and a screen reader's press of its button, which a hold keeps and runs after it. The form is
// gone again on return, as FinalizePlatform needs.
Use UseSession(int FontHeight, const std::string& Caption) {
  Use use;
  auto form = std::make_unique<TSessionForm>(nullptr);
  form->ReadForm(TSessionForm::Published, kDefinition, "session");
  TFont font = form->Font();
  font.Height = -FontHeight;
  form->SetFont(font);
  TSessionForm& shown = *form;
  form->Button1->OnClick = [&use, &shown](TObject*) {
    use.Clicks.push_back("click " + shown.Panel1->Caption());
  };
  form->Show();
  peer_probe::HandleQueued();  // the first show's own events
  form->Panel1->SetCaption(Caption);
  use.FontHeight = peer_probe::FontHeight(*form->Panel1);
  use.Expected = OnScreen(*form, FontHeight);

  peer_probe::QueueAccessiblePress(*form->Button1);
  backend::HoldWhile([&shown] {
    EXPECT_TRUE(peer_probe::AwaitTaken(shown, 5000)) << "the loop did not turn during the hold";
  });
  EXPECT_THAT(use.Clicks, ElementsAre()) << "the press ran during the hold";
  peer_probe::HandleQueued();
  return use;
}

TEST(Reinitialize, ASessionAfterTheLastOneStartsAfresh) {
  backend::InitializePlatform();
  const Use first = UseSession(12, "first");
  EXPECT_THAT(first.Clicks, ElementsAre("click first"));
  EXPECT_EQ(first.FontHeight, first.Expected);
  backend::FinalizePlatform();

  // Nothing of the first session reaches the second: its press ran once, in its own session,
  // and the font is the one the second asks for.
  backend::InitializePlatform();
  const Use second = UseSession(20, "second");
  EXPECT_THAT(second.Clicks, ElementsAre("click second"));
  EXPECT_EQ(second.FontHeight, second.Expected);
  backend::FinalizePlatform();
}

TEST(Reinitialize, ASecondSessionIsRefusedWhileOneLivesAndLeavesItWhole) {
  backend::InitializePlatform();
  EXPECT_THROW(backend::InitializePlatform(), EPlatformError);
  // The session that lives is still whole: a form shows, and a hold keeps and runs a press.
  const Use after = UseSession(12, "after");
  EXPECT_THAT(after.Clicks, ElementsAre("click after"));
  EXPECT_EQ(after.FontHeight, after.Expected);
  backend::FinalizePlatform();

  // And once it has ended, a new one may begin.
  EXPECT_NO_THROW(backend::InitializePlatform());
  backend::FinalizePlatform();
}

}  // namespace
