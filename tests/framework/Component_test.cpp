// Tests of component ownership and of controls' parents and inherited properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework.h"

namespace {

// Records its destruction in a shared list, to show who destroyed what, in which order.
class Tracked : public TComponent {
 public:
  // The log is kept by reference, so the list must outlive the component and whatever it owns.
  Tracked(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), log_(log) {
    Name = std::move(name);
  }
  ~Tracked() override { log_.push_back(Name); }

 private:
  std::vector<std::string>& log_;
};

TEST(Ownership, OwnerDestroysWhatItOwnsLastCreatedFirst) {
  std::vector<std::string> destroyed;
  auto* root = new Tracked(nullptr, "root", destroyed);
  auto* child = new Tracked(root, "child", destroyed);
  // No pointer is kept to this one or the next: the owner deletes them.
  new Tracked(child, "grandchild", destroyed);
  // Created after "child", so it must go before it, and "grandchild" goes only when "child" does.
  new Tracked(root, "second", destroyed);
  delete root;
  // A destructor body runs before the base destroys what the component owns.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"root", "second", "child", "grandchild"}));
}

TEST(Ownership, ComponentDestroyedFirstLeavesItsOwner) {
  std::vector<std::string> destroyed;
  Tracked root(nullptr, "root", destroyed);
  auto* first = new Tracked(&root, "first", destroyed);
  new Tracked(&root, "second", destroyed);
  delete first;
  ASSERT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.Components(0)->Name, "second");
}

TEST(Controls, ChildrenTakeTheFontAndColourOfTheirParentUntilGivenTheirOwn) {
  TForm form(nullptr);
  TFont font;
  font.Name = "Gothic";
  font.Height = -12;
  form.SetFont(font);
  form.SetColor(clBtnFace);
  auto* panel = new TPanel(&form);
  // The owner given to the constructor settles lifetime; the parent set here is where font and
  // colour come from.
  panel->SetParent(&form);
  EXPECT_EQ(panel->EffectiveFont().Name, "Gothic");
  EXPECT_EQ(panel->EffectiveColor(), clBtnFace);
  panel->SetColor(clWhite);
  EXPECT_EQ(panel->EffectiveColor(), clWhite);
  TFont own;
  own.Name = "Mincho";
  panel->SetFont(own);
  // Setting a font of its own has switched off the inheriting.
  EXPECT_FALSE(panel->ParentFont());
  EXPECT_EQ(panel->EffectiveFont().Name, "Mincho");
}

TEST(Controls, DestroyedControlLeavesItsParent) {
  TForm form(nullptr);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  ASSERT_EQ(form.Controls().size(), 1u);
  // The form is still alive, and a pointer left in its list would dangle.
  delete button;
  EXPECT_TRUE(form.Controls().empty());
}

// The window menu lists only items the form owns, so that none it lists can be gone: one
// destroyed leaves it, and one of another owner is refused.
TEST(Controls, WindowMenuTakesOnlyTheFormsItemsAndLosesThoseDestroyed) {
  TForm form(nullptr);
  auto* first = new TMenuItem(&form);
  auto* second = new TMenuItem(&form);
  form.AddSystemMenuItem(second);
  form.AddSystemMenuItem(first);
  EXPECT_EQ(form.SystemMenuItems(), (std::vector<TMenuItem*>{second, first})) << "as added";
  delete second;
  EXPECT_EQ(form.SystemMenuItems(), std::vector<TMenuItem*>{first});
  TComponent other(nullptr);
  TMenuItem foreign(&other);
  EXPECT_THROW(form.AddSystemMenuItem(&foreign), Exception);
  EXPECT_THROW(form.AddSystemMenuItem(nullptr), Exception);
  EXPECT_EQ(form.SystemMenuItems(), std::vector<TMenuItem*>{first});
}

TEST(Controls, ClickRunsTheHandlerWithTheButtonAsSender) {
  TButton button(nullptr);
  TObject* sender = nullptr;
  button.OnClick = [&sender](TObject* Sender) { sender = Sender; };
  button.Click();
  EXPECT_EQ(sender, &button);
}

// Calling an empty handler would throw std::bad_function_call.
TEST(Controls, ClickWithoutAHandlerDoesNothing) {
  TButton button(nullptr);
  EXPECT_NO_THROW(button.Click());
}

}  // namespace
