// Tests of menu items: what a new item shows, and which choices reach its handler.
#include <gtest/gtest.h>

#include "Framework.h"

namespace {

TEST(MenuItem, NewItemIsChoosableUncheckedAndOwned) {
  TComponent owner(nullptr);
  auto* item = new TMenuItem(&owner);
  EXPECT_TRUE(item->Enabled());
  EXPECT_FALSE(item->Checked());
  EXPECT_EQ(item->Caption(), "");
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), item);
}

TEST(MenuItem, ClickReachesTheHandlerOnlyWhileEnabled) {
  struct Case {
    bool enabled;
    int expected_calls;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.enabled ? "enabled" : "disabled");
    TMenuItem item(nullptr);
    item.SetEnabled(c.enabled);
    int calls = 0;
    TObject* sender = nullptr;
    item.OnClick = [&](TObject* Sender) {
      ++calls;
      sender = Sender;
    };
    item.Click();
    EXPECT_EQ(calls, c.expected_calls);
    EXPECT_EQ(sender, c.expected_calls > 0 ? &item : nullptr);
    // The handler decides what a check mark means: a click leaves it as it was.
    EXPECT_FALSE(item.Checked());
  }
  TMenuItem without_handler(nullptr);
  without_handler.Click();  // no handler: nothing happens
}

}  // namespace
