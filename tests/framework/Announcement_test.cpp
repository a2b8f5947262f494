// What screen readers are told on every back end, read through each back end's probes: the names
// they read for the form and its controls, and the panel's captions announced to them as the form
// is shown, hidden and shown again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PeerProbe.h"
#include "TestForm.h"

namespace {

using ::testing::ElementsAreArray;

// One thing done to the form, what screen readers are told of the panel meanwhile, and the name
// they read for it afterwards.
struct Step {
  const char* what;
  void (*act)(TTestForm& Form);
  std::vector<std::string> announced;
  const char* name;
};

class AnnouncementTest : public PlatformTest {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TTestForm>(nullptr);
    form_->ReadForm(TTestForm::Published, TestFormDefinition(), "read");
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

  std::unique_ptr<TTestForm> form_;
};

void Show(TTestForm& form) { form.Show(); }
void Hide(TTestForm& form) { form.Close(); }

TEST_F(AnnouncementTest, EachNewCaptionOfTheShownFormIsAnnouncedOnce) {
  Run({
      // The caption it has when it is shown is read with the form.
      {"shown", Show, {}, "Panel1"},
      {"a new caption", [](TTestForm& f) { f.Panel1->SetCaption("0.000 "); }, {"0.000 "}, "0.000 "},
      {"the same again", [](TTestForm& f) { f.Panel1->SetCaption("0.000 "); }, {}, "0.000 "},
      {"a new font",
       [](TTestForm& f) {
         TFont font = f.Panel1->EffectiveFont();
         font.Height = -20;
         f.Panel1->SetFont(font);
       },
       {},
       "0.000 "},
      {"a new colour", [](TTestForm& f) { f.Panel1->SetColor(clWhite); }, {}, "0.000 "},
      {"another caption",
       [](TTestForm& f) { f.Panel1->SetCaption("1.234 "); },
       {"1.234 "},
       "1.234 "},
  });
}

// A caption set while the form is hidden is read with the form when it is shown again, as the
// first one is; only a caption set after that is new.
TEST_F(AnnouncementTest, CaptionSetWhileHiddenIsReadWithTheFormShownAgain) {
  Run({
      {"shown", Show, {}, "Panel1"},
      {"a new caption", [](TTestForm& f) { f.Panel1->SetCaption("0.000 "); }, {"0.000 "}, "0.000 "},
      {"hidden", Hide, {}, "0.000 "},
      {"a caption while hidden",
       [](TTestForm& f) { f.Panel1->SetCaption("1.234 "); },
       {},
       "1.234 "},
      {"shown again", Show, {}, "1.234 "},
      {"the same caption", [](TTestForm& f) { f.Panel1->SetCaption("1.234 "); }, {}, "1.234 "},
      // The caption last announced is not what the reader knows now.
      {"the one announced before",
       [](TTestForm& f) { f.Panel1->SetCaption("0.000 "); },
       {"0.000 "},
       "0.000 "},
  });
}

// Screen readers read each button and the panel by its caption, and the form by its title.
TEST_F(AnnouncementTest, EachControlIsReadByItsCaptionAndTheFormByItsTitle) {
  form_->SetCaption("Read form");
  form_->Show();
  const struct {
    const TControl* control;
    const char* name;
  } cases[] = {
      {form_.get(), "Read form"},
      {form_->Button1, "Button1"},
      {form_->Button2, "Button2"},
      {form_->Panel1, "Panel1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(peer_probe::AccessibleName(*c.control), c.name) << c.control->Name;
}

}  // namespace
