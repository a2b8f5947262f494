// What screen readers are told of a panel's caption on every back end, read through each back
// end's probes: the name they read for it, and the captions announced to them as the form is
// shown, hidden and shown again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Backend.h"
#include "PeerProbe.h"

namespace {

using ::testing::ElementsAreArray;

class TReadForm : public TForm {
 public:
  using TForm::TForm;
  TButton* Button1 = nullptr;
  TPanel* Panel1 = nullptr;
  static const TPublishedTable Published;
};

const TPublishedTable TReadForm::Published{
    "TReadForm",
    {Publish("Button1", &TReadForm::Button1), Publish("Panel1", &TReadForm::Panel1)},
    {}};

constexpr char kDefinition[] =
    "object ReadForm: TReadForm\n"
    "  Left = 40\n  Top = 30\n  ClientWidth = 220\n  ClientHeight = 50\n"
    "  Position = poDesigned\n"
    "  object Button1: TButton\n"
    "    Left = 10\n    Top = 10\n    Width = 75\n    Height = 25\n    Caption = 'Button1'\n"
    "  end\n"
    "  object Panel1: TPanel\n"
    "    Left = 100\n    Top = 10\n    Width = 105\n    Height = 25\n    Caption = 'Panel1'\n"
    "  end\n"
    "end\n";

// One thing done to the form, what screen readers are told of the panel meanwhile, and the name
// they read for it afterwards.
struct Step {
  const char* what;
  void (*act)(TReadForm& Form);
  std::vector<std::string> announced;
  const char* name;
};

class AnnouncementTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { backend::InitializePlatform(); }
  static void TearDownTestSuite() { backend::FinalizePlatform(); }

  void SetUp() override {
    form_ = std::make_unique<TReadForm>(nullptr);
    form_->ReadForm(TReadForm::Published, kDefinition, "read");
  }

  void TearDown() override { form_.reset(); }

  void Run(const std::vector<Step>& steps) {
    // What the controls announce is read from the form's window, which the first show would
    // make only in the middle of its step.
    form_->CreatePeer();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      EXPECT_THAT(peer_probe::AnnouncedDuring(*form_, [&] { step.act(*form_); }),
                  ElementsAreArray(step.announced));
      EXPECT_EQ(peer_probe::AccessibleName(*form_->Panel1), step.name);
    }
  }

  std::unique_ptr<TReadForm> form_;
};

void Show(TReadForm& form) { form.Show(); }
void Hide(TReadForm& form) { form.Close(); }

TEST_F(AnnouncementTest, EachNewCaptionOfTheShownFormIsAnnouncedOnce) {
  Run({
      // The caption it has when it is shown is read with the form.
      {"shown", Show, {}, "Panel1"},
      {"a new caption", [](TReadForm& f) { f.Panel1->SetCaption("0.000 "); }, {"0.000 "}, "0.000 "},
      {"the same again", [](TReadForm& f) { f.Panel1->SetCaption("0.000 "); }, {}, "0.000 "},
      {"a new font",
       [](TReadForm& f) {
         TFont font = f.Panel1->EffectiveFont();
         font.Height = -20;
         f.Panel1->SetFont(font);
       },
       {},
       "0.000 "},
      {"a new colour", [](TReadForm& f) { f.Panel1->SetColor(clWhite); }, {}, "0.000 "},
      {"another caption",
       [](TReadForm& f) { f.Panel1->SetCaption("1.234 "); },
       {"1.234 "},
       "1.234 "},
  });
}

// A caption set while the form is hidden is read with the form when it is shown again, as the
// first one is; only a caption set after that is new.
TEST_F(AnnouncementTest, CaptionSetWhileHiddenIsReadWithTheFormShownAgain) {
  Run({
      {"shown", Show, {}, "Panel1"},
      {"a new caption", [](TReadForm& f) { f.Panel1->SetCaption("0.000 "); }, {"0.000 "}, "0.000 "},
      {"hidden", Hide, {}, "0.000 "},
      {"a caption while hidden",
       [](TReadForm& f) { f.Panel1->SetCaption("1.234 "); },
       {},
       "1.234 "},
      {"shown again", Show, {}, "1.234 "},
      {"the same caption", [](TReadForm& f) { f.Panel1->SetCaption("1.234 "); }, {}, "1.234 "},
      // The caption last announced is not what the reader knows now.
      {"the one announced before",
       [](TReadForm& f) { f.Panel1->SetCaption("0.000 "); },
       {"0.000 "},
       "0.000 "},
  });
}

}  // namespace
