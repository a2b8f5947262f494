// A form's context menus, its key preview and the clipboard, reached through each back end's
// native menus, keys and clipboard and read back by its probe: the same cases on every back end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Backend.h"
#include "InputProbe.h"
#include "PeerProbe.h"

namespace {

using peer_probe::MenuItemShown;

class TInputForm : public TForm {
 public:
  using TForm::TForm;
  TButton* Button1 = nullptr;
  TPanel* Panel1 = nullptr;
  static const TPublishedTable Published;
};

const TPublishedTable TInputForm::Published{
    "TInputForm",
    {Publish("Button1", &TInputForm::Button1), Publish("Panel1", &TInputForm::Panel1)},
    {}};

// A button, which takes the focus, and a panel, which does not.
constexpr char kDefinition[] =
    "object InputForm: TInputForm\n  ClientWidth = 200\n  ClientHeight = 100\n"
    "  object Button1: TButton\n    Left = 10\n    Top = 10\n    Width = 75\n    Height = 25\n"
    "    Caption = 'Button1'\n    TabOrder = 0\n  end\n"
    "  object Panel1: TPanel\n    Left = 100\n    Top = 10\n    Width = 80\n    Height = 25\n"
    "    Caption = 'Panel1'\n    TabOrder = 1\n  end\nend\n";

class Interaction : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { backend::InitializePlatform(); }
  static void TearDownTestSuite() { backend::FinalizePlatform(); }

  void SetUp() override {
    form_ = std::make_unique<TInputForm>(nullptr);
    form_->ReadForm(TInputForm::Published, kDefinition, "input");
  }

  // A menu of three items owned by the form: one to choose, one that OnPopup greys and one
  // with a check mark; each choice is logged by its caption.
  TPopupMenu* NewMenu() {
    auto* menu = new TPopupMenu(form_.get());
    const auto item = [this, menu](const char* caption) {
      auto* made = new TMenuItem(menu);
      made->SetCaption(caption);
      made->OnClick = [this, made](TObject* Sender) {
        chosen_.push_back(made->Caption());
        EXPECT_EQ(Sender, made);
      };
      return made;
    };
    item("&Copy");
    TMenuItem* greyed = item("&Greyed");
    item("&Ticked")->SetChecked(true);
    menu->OnPopup = [this, greyed](TObject* Sender) {
      ++popups_;
      EXPECT_NE(Sender, nullptr);
      greyed->SetEnabled(false);
    };
    return menu;
  }

  std::unique_ptr<TInputForm> form_;
  std::vector<std::string> chosen_;
  int popups_ = 0;
};

const std::vector<MenuItemShown> kShown{
    {"&Copy", true, false}, {"&Greyed", false, false}, {"&Ticked", true, true}};

// The items are shown as OnPopup leaves them, and a choice runs the item's OnClick once; the
// greyed item's access key runs nothing.
TEST_F(Interaction, ContextMenuShowsItsItemsAndRunsTheChoice) {
  form_->Panel1->PopupMenu = NewMenu();
  form_->Show();
  struct Case {
    char access_key;
    std::vector<std::string> chosen;
  };
  for (const Case& c : {Case{'C', {"&Copy"}}, Case{'G', {}}, Case{0, {}}}) {
    SCOPED_TRACE(c.access_key == 0 ? std::string("Escape") : std::string(1, c.access_key));
    chosen_.clear();
    popups_ = 0;
    EXPECT_EQ(peer_probe::ContextMenu(*form_->Panel1, false, c.access_key), kShown);
    EXPECT_EQ(popups_, 1);
    EXPECT_EQ(chosen_, c.chosen);
  }
}

// Which menu a request opens: the control's own, else its parent's; the keyboard's request is
// the focused control's (the button's, which has none here), else the form's.
TEST_F(Interaction, RequestOpensTheControlsMenuOrElseItsParents) {
  struct Case {
    const char* name;
    bool on_panel, on_form, by_keyboard, opens;
  };
  const Case cases[] = {
      {"panel's by mouse", true, false, false, true},
      {"form's by mouse on the panel", false, true, false, true},
      {"panel's by keyboard, the focus on the button", true, false, true, false},
      {"form's by keyboard", false, true, true, true},
      {"none", false, false, false, false},
  };
  form_->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPopupMenu* menu = NewMenu();
    form_->Panel1->PopupMenu = c.on_panel ? menu : nullptr;
    form_->PopupMenu = c.on_form ? menu : nullptr;
    popups_ = 0;
    chosen_.clear();
    const std::vector<MenuItemShown> shown =
        peer_probe::ContextMenu(*form_->Panel1, c.by_keyboard, 'C');
    EXPECT_EQ(shown, c.opens ? kShown : std::vector<MenuItemShown>{});
    EXPECT_EQ(popups_, c.opens ? 1 : 0);
    EXPECT_EQ(chosen_, c.opens ? std::vector<std::string>{"&Copy"} : std::vector<std::string>{});
    form_->Panel1->PopupMenu = form_->PopupMenu = nullptr;
    delete menu;
  }
}

// With KeyPreview the form sees each key before the focused control, by the key and the
// modifiers held; without it, nothing.
TEST_F(Interaction, KeyPreviewSeesTheKeysPressedOnTheFocusedControl) {
  struct Seen {
    char key;
    TShiftState shift;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  form_->OnKeyDown = [&seen](TObject* /*Sender*/, char& Key, TShiftState Shift) {
    seen.push_back({Key, Shift});
  };
  form_->Show();
  struct Case {
    bool preview;
    char key;
    TShiftState shift;
  };
  for (const Case& c : {Case{true, 'C', ssCtrl}, Case{true, '5', ssShift},
                        Case{true, 'Z', ssCtrl | ssShift}, Case{false, 'C', ssCtrl}}) {
    SCOPED_TRACE(std::string(1, c.key) + (c.preview ? " previewed" : " not previewed"));
    form_->KeyPreview = c.preview;
    seen.clear();
    peer_probe::PressKey(*form_, c.key, c.shift);
    const std::vector<Seen> expected =
        c.preview ? std::vector<Seen>{{c.key, c.shift}} : std::vector<Seen>{};
    EXPECT_EQ(seen, expected);
  }
}

// A key the preview takes never reaches the control: Space clicks the focused button only when
// the preview leaves it alone.
TEST_F(Interaction, KeyThePreviewTakesDoesNotReachTheControl) {
  int clicks = 0;
  form_->Button1->OnClick = [&clicks](TObject* /*Sender*/) { ++clicks; };
  form_->KeyPreview = true;
  bool take = false;
  form_->OnKeyDown = [&take](TObject* /*Sender*/, char& Key, TShiftState /*Shift*/) {
    if (take) Key = 0;
  };
  form_->Show();
  ASSERT_EQ(peer_probe::FocusedHandle(*form_), form_->Button1->Handle());
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "taken" : "left alone");
    take = taken;
    clicks = 0;
    peer_probe::PressKey(*form_, ' ', 0);
    EXPECT_EQ(clicks, taken ? 0 : 1);
  }
}

// The clipboard takes the text in place of what another program put there, in UTF-8 whole.
TEST_F(Interaction, ClipboardTakesPlainText) {
  for (const std::string text : {"12.345", "12,345", "コピー ٫ 1.5"}) {
    SCOPED_TRACE(text);
    peer_probe::SetClipboardText("from another program");
    ASSERT_EQ(peer_probe::ClipboardText(), "from another program");
    Clipboard()->SetAsText(text);
    EXPECT_EQ(peer_probe::ClipboardText(), text);
  }
}

}  // namespace
