// A platform made again in one process starts as the first did, on every back end: what the
// back end kept while the first one lived, from the forms shown, the hold and the fonts asked
// for, goes with it. And a second platform is refused while one lives, leaving that one alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "Backend.h"
#include "PeerProbe.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A form with a button and a panel, made in code.
class TPlainForm : public TForm {
 public:
  TPlainForm() : TForm(nullptr), Button1(new TButton(this)), Panel1(new TPanel(this)) {
    Name = "PlainForm";
    Position = poDesigned;
    SetBounds(40, 30, 0, 0);
    SetClientSize(220, 50);
    Button1->Name = "Button1";
    Button1->SetParent(this);
    Button1->SetBounds(10, 10, 75, 25);
    Button1->SetCaption("Button1");
    Button1->SetTabOrder(0);
    Panel1->Name = "Panel1";
    Panel1->SetParent(this);
    Panel1->SetBounds(100, 10, 105, 25);
    Panel1->SetCaption("ready");
  }
  TButton* Button1;
  TPanel* Panel1;
};

using Kept = std::map<std::string, std::size_t>;

// What one platform's life showed.
struct Life {
  Kept fresh;  // the back end's state as InitializePlatform made it
  Kept used;   // and once a form was shown, a font asked for and a hold run
  int font_height = 0;
  peer_probe::Picture panel;
  std::vector<std::string> clicks;
};

// Initialises, uses and finalises a platform.
Life Live() {
  Life life;
  backend::InitializePlatform();
  life.fresh = peer_probe::KeptState();
  EXPECT_THROW(backend::InitializePlatform(), EPlatformError)
      << "a second platform was made while one lived";
  EXPECT_EQ(peer_probe::KeptState(), life.fresh) << "the second one refused changed the first";
  {
    TPlainForm form;
    form.Button1->OnClick = [&life](TObject*) { life.clicks.push_back("click"); };
    form.Show();
    peer_probe::HandleQueued();
    life.font_height = peer_probe::FontHeight(*form.Panel1);
    // A click that comes during a hold runs once after it.
    peer_probe::QueueUserClick(*form.Button1);
    backend::HoldWhile([&form] {
      EXPECT_TRUE(peer_probe::AwaitTaken(form, 5000)) << "the loop did not turn during the hold";
    });
    EXPECT_THAT(life.clicks, IsEmpty()) << "the click ran during the hold";
    peer_probe::HandleQueued();
    life.panel = peer_probe::Capture(*form.Panel1);
    life.used = peer_probe::KeptState();
  }
  backend::FinalizePlatform();
  EXPECT_THAT(peer_probe::KeptState(), IsEmpty()) << "the platform left state behind it";
  return life;
}

TEST(Reinitialize, APlatformMadeAgainStartsAsTheFirstDidAndASecondIsRefused) {
  ASSERT_THAT(peer_probe::KeptState(), IsEmpty());
  const Life first = Live();
  const Life second = Live();
  ASSERT_NE(first.used, first.fresh)
      << "the use left nothing the probe sees, so it could not tell what a platform leaves over";
  EXPECT_EQ(second.fresh, first.fresh) << "the second platform began with the first one's state";
  for (const Life* life : {&first, &second}) EXPECT_THAT(life->clicks, ElementsAre("click"));
  EXPECT_EQ(second.font_height, first.font_height);
  EXPECT_GT(first.font_height, 0);
  EXPECT_EQ(second.panel, first.panel) << "the second platform drew the panel otherwise";
}

}  // namespace
