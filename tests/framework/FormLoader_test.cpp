// Tests of loading form definitions into forms: settings, controls, handlers, errors, cleanup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ExpectedForm.h"
#include "Framework.h"
#include "Refusals.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// A whole definition, as a form designer writes one: every kind of value, the settings that
// change nothing here, and controls whose tab order differs from their order in the file.
const char* const kDialogDefinition = R"(object Dialog: TDialogForm
  Left = 10
  Top = 20
  BorderIcons = [biSystemMenu]
  Caption = 'Test '#12486#12473#12488
  ClientHeight = 90
  ClientWidth = 200
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'Sans'
  Font.Style = []
  HorzScrollBar.Visible = False
  OldCreateOrder = False
  Position = poScreenCenter
  Scaled = False
  VertScrollBar.Visible = False
  PixelsPerInch = 96
  TextHeight = 13
  object OkButton: TButton
    Left = 8
    Top = 8
    Width = 80
    Height = 24
    Caption = 'OK'
    TabOrder = 1
    OnClick = OkButtonClick
  end
  object CancelButton: TButton
    Left = 8
    Top = 40
    Width = 80
    Height = 24
    Caption = 'Cancel'
    TabOrder = 0
    OnClick = CancelButtonClick
  end
  object StatusPanel: TPanel
    Left = 100
    Top = 8
    Width = 90
    Height = 24
    Alignment = taRightJustify
    BevelKind = bkTile
    Caption = 'Ready'
    Color = clWhite
    ParentBackground = False
    TabOrder = 2
  end
end
)";

// Replaces every occurrence. The search resumes after the inserted text: turning "\n" into "\r\n"
// leaves a new "\n" in place, and searching again from the same position would find it without
// end. An empty "from" must not be passed, since it matches everywhere. A "from" that does not
// occur returns the text unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The message of the error loading the text raises, or "no error".
std::string LoadError(TForm& form, const std::string& text) {
  // The form belongs to the caller, so whatever the load had made before the error stays in it to
  // be inspected.
  return RefusalOf([&] { form.ReadForm(TDialogForm::Published, text, "TESTFORM"); });
}

// Checks a form loaded from kDialogDefinition value by value, so the two must change together. In
// the caption, the codes 12486, 12473 and 12488 are decimal UTF-16 units, 0x30C6, 0x30B9 and
// 0x30C8, which must arrive as the UTF-8 text テスト.
void ExpectTheDialog(const TDialogForm& form) {
  ExpectForm(form, {.Name = "Dialog",
                    .Caption = "Test テスト",
                    .Left = 10,
                    .Top = 20,
                    .ClientWidth = 200,
                    .ClientHeight = 90,
                    .Position = poScreenCenter,
                    .BorderIcons = biSystemMenu,
                    .Color = clBtnFace,
                    .Font = {.Name = "Sans",
                             .Charset = csShiftJIS,
                             .Height = -13,
                             .Color = clWindowText,
                             .Style = 0}});

  // In file order, whatever their tab order.
  const ExpectedControl expected[] = {
      {"OkButton", 8, 8, 80, 24, "OK", 1},
      {"CancelButton", 8, 40, 80, 24, "Cancel", 0},
      {"StatusPanel", 100, 8, 90, 24, "Ready", 2},
  };
  // Fatal, because the checks below index the first three controls. An ASSERT leaves only this
  // function; the calling test goes on with its next variant.
  ASSERT_EQ(form.Controls().size(), std::size(expected));
  ASSERT_EQ(form.ComponentCount(), static_cast<int>(std::size(expected)));
  ExpectControls(form, expected);
  // No control in the definition has a font setting, so each must show the form's own font.
  for (const TControl* control : form.Controls()) {
    EXPECT_EQ(control->EffectiveFont().Name, "Sans");
    EXPECT_EQ(control->EffectiveFont().Height, -13);
  }
  EXPECT_EQ(form.OkButton, form.Controls()[0]);
  EXPECT_EQ(form.CancelButton, form.Controls()[1]);
  // Fatal, unlike the two checks before it, because the panel is dereferenced next.
  ASSERT_EQ(form.StatusPanel, form.Controls()[2]);

  const TPanel& panel = *form.StatusPanel;
  EXPECT_EQ(panel.Alignment, taRightJustify);
  EXPECT_EQ(panel.BevelKind, bkTile);
  EXPECT_EQ(panel.Color(), clWhite);
  // The definition never mentions ParentColor: giving the panel a Color of its own is what must
  // turn it off.
  EXPECT_FALSE(panel.ParentColor());
  EXPECT_EQ(panel.EffectiveColor(), clWhite);
  // Left as a new panel has them.
  EXPECT_EQ(panel.BevelOuter, bvRaised);
  EXPECT_EQ(panel.BevelInner, bvNone);
  EXPECT_EQ(panel.BevelWidth, 1);

  // Reading makes no native windows, so it needs no display.
  EXPECT_EQ(form.Peer(), nullptr);
}

TEST(FormLoaderTest, ADefinitionGivesTheFormItsSettingsAndControls) {
  // Both variants must give identical forms, so a carriage return left at the end of a value, or a
  // byte order mark taken for part of the first word, would fail the same checks.
  const std::pair<std::string, std::string> variants[] = {
      {"with LF", kDialogDefinition},
      {"with CRLF and a byte order mark",
       "\xEF\xBB\xBF" + Replace(kDialogDefinition, "\n", "\r\n")},
  };
  for (const auto& [name, variant] : variants) {
    SCOPED_TRACE(name);
    // A fresh form each time: a second load into the same one would meet the controls of the
    // first.
    TDialogForm form(nullptr);
    form.ReadForm(TDialogForm::Published, variant, "TESTFORM");
    ExpectTheDialog(form);
  }
}

TEST(FormLoaderTest, OnClickRunsTheNamedHandlerWithTheButtonAsSender) {
  TDialogForm form(nullptr);
  form.ReadForm(TDialogForm::Published, kDialogDefinition, "TESTFORM");
  ASSERT_NE(form.OkButton, nullptr);
  ASSERT_NE(form.CancelButton, nullptr);
  // Clicking OK, Cancel, then OK again shows that each button keeps its own handler and that calls
  // are recorded in order. The form has not been shown, so clicks work without native windows.
  form.OkButton->Click();
  form.CancelButton->Click();
  form.OkButton->Click();
  using Call = std::pair<std::string, TObject*>;
  EXPECT_EQ(form.Calls, (std::vector<Call>{{"OkButtonClick", form.OkButton},
                                           {"CancelButtonClick", form.CancelButton},
                                           {"OkButtonClick", form.OkButton}}));
}

// A definition of the dialog with the given lines for the form, OkButton and StatusPanel.
std::string Definition(const std::string& form, const std::string& ok_button,
                       const std::string& status_panel) {
  return "object Dialog: TDialogForm\n" + form + "  object OkButton: TButton\n" + ok_button +
         "  end\n  object CancelButton: TButton\n  end\n  object StatusPanel: TPanel\n" +
         status_panel + "  end\nend\n";
}

struct SettingCase {
  std::string Description;
  std::string Form, OkButton, StatusPanel;
  // Runs on the loaded form, after every setting of the case has been applied.
  std::function<void(const TDialogForm&)> Check;
};

// Calls ReadForm directly rather than through LoadError, so an unexpected refusal escapes as an
// exception and fails the test.
TEST(FormLoaderTest, AppliesEachKindOfSetting) {
  const SettingCase cases[] = {
      {"each bound keeps the others", "  Width = 300\n  Height = 200\n  ClientWidth = 250\n",
       "  Top = 3\n  Width = 100\n", "  Left = 7\n",
       [](const TDialogForm& f) {
         EXPECT_EQ(f.Width(), 300);
         EXPECT_EQ(f.Height(), 200);
         EXPECT_EQ(f.ClientWidth(), 250);
         // The definition gives no client height, so this is the value a new form has. Likewise
         // the button's left of 0 and height of 25, and the panel's width of 185, must survive the
         // setting of their neighbours.
         EXPECT_EQ(f.ClientHeight(), 240);
         EXPECT_EQ(f.OkButton->Left(), 0);
         EXPECT_EQ(f.OkButton->Top(), 3);
         EXPECT_EQ(f.OkButton->Width(), 100);
         EXPECT_EQ(f.OkButton->Height(), 25);
         EXPECT_EQ(f.StatusPanel->Left(), 7);
         EXPECT_EQ(f.StatusPanel->Width(), 185);
       }},
      {"extreme integers", "  Left = -2147483648\n  Top = 2147483647\n", "  TabOrder = -1\n",
       "  TabOrder = 32767\n",
       [](const TDialogForm& f) {
         // Written as a difference because C++ applies the minus sign after reading the digits,
         // and 2147483648 alone does not fit a 32-bit int.
         EXPECT_EQ(f.Left(), -2147483647 - 1);
         EXPECT_EQ(f.Top(), 2147483647);
         EXPECT_EQ(f.OkButton->TabOrder(), -1);
         EXPECT_EQ(f.StatusPanel->TabOrder(), 32767);
       }},
      {"every border icon, and none", "  BorderIcons = [biSystemMenu, biMinimize, biMaximize]\n",
       "", "",
       [](const TDialogForm& f) {
         EXPECT_EQ(f.BorderIcons, TBorderIcons{biSystemMenu | biMinimize | biMaximize});
       }},
      {"an empty set", "  BorderIcons = []\n", "", "",
       [](const TDialogForm& f) { EXPECT_EQ(f.BorderIcons, TBorderIcons{0}); }},
      {"a position", "  Position = poDesigned\n", "", "",
       [](const TDialogForm& f) { EXPECT_EQ(f.Position, poDesigned); }},
      {"a form kept on top", "  FormStyle = fsStayOnTop\n", "", "",
       [](const TDialogForm& f) { EXPECT_EQ(f.FormStyle(), fsStayOnTop); }},
      {"a font setting on a control starts from its parent's font",
       "  Font.Name = 'Sans'\n  Font.Height = -12\n", "  Font.Style = [fsBold, fsStrikeOut]\n", "",
       [](const TDialogForm& f) {
         const TFont& font = f.OkButton->EffectiveFont();
         // The button sets only a style, yet that detaches it from its parent's font. The name and
         // height below show that it began with a copy of that font rather than with a blank one.
         EXPECT_FALSE(f.OkButton->ParentFont());
         EXPECT_EQ(font.Name, "Sans");
         EXPECT_EQ(font.Height, -12);
         EXPECT_EQ(font.Style, TFontStyles{fsBold | fsStrikeOut});
         // The form's own font stays as it was.
         EXPECT_EQ(f.Font().Style, TFontStyles{0});
       }},
      {"ParentFont after a font setting follows the parent again", "  Font.Height = -20\n",
       "  Font.Height = -9\n  ParentFont = True\n",
       "  Font.Charset = SHIFTJIS_CHARSET\n  Font.Color = 255\n",
       [](const TDialogForm& f) {
         // Settings take effect in file order: the height of -9 gives the button its own font,
         // then ParentFont drops it, so the form's -20 shows again.
         EXPECT_TRUE(f.OkButton->ParentFont());
         EXPECT_EQ(f.OkButton->EffectiveFont().Height, -20);
         EXPECT_FALSE(f.StatusPanel->ParentFont());
         EXPECT_EQ(f.StatusPanel->EffectiveFont().Charset, csShiftJIS);
         // 255 is 0x0000FF, which is red, since colours keep red in the lowest byte.
         EXPECT_EQ(f.StatusPanel->EffectiveFont().Color, TColor{0x0000FF});
         EXPECT_EQ(f.StatusPanel->EffectiveFont().Height, -20);
         EXPECT_EQ(f.Font().Charset, csDefault);
       }},
      {"both character sets by name", "  Font.Charset = SHIFTJIS_CHARSET\n",
       "  Font.Charset = DEFAULT_CHARSET\n", "",
       [](const TDialogForm& f) {
         EXPECT_EQ(f.Font().Charset, csShiftJIS);
         // csDefault is also what an untouched form has, so the form is given Shift-JIS here: only
         // then does the check show that the button's explicit setting overrides its parent.
         EXPECT_EQ(f.OkButton->EffectiveFont().Charset, csDefault);
         EXPECT_EQ(f.StatusPanel->EffectiveFont().Charset, csShiftJIS);
       }},
      {"colours by value and ParentColor", "  Color = 16744448\n", "  Color = clBtnShadow\n",
       "  Color = clWhite\n  ParentColor = True\n",
       [](const TDialogForm& f) {
         // 16744448 is 255 * 65536 + 128 * 256, or 0xFF8000.
         EXPECT_EQ(f.Color(), TColor{0xFF8000});
         EXPECT_EQ(f.OkButton->EffectiveColor(), clBtnShadow);
         // ParentColor comes after the panel's white, so it undoes it and the form's colour shows
         // through.
         EXPECT_TRUE(f.StatusPanel->ParentColor());
         EXPECT_EQ(f.StatusPanel->EffectiveColor(), TColor{0xFF8000});
       }},
      {"the panel's own settings", "", "",
       "  Alignment = taLeftJustify\n  BevelOuter = bvLowered\n  BevelInner = bvSpace\n"
       "  BevelWidth = 3\n  BevelKind = bkTile\n",
       [](const TDialogForm& f) {
         EXPECT_EQ(f.StatusPanel->Alignment, taLeftJustify);
         // The outer and inner bevels and the width all differ from a new panel's bvRaised, bvNone
         // and 1, so a setting that was read but not applied would show.
         EXPECT_EQ(f.StatusPanel->BevelOuter, bvLowered);
         EXPECT_EQ(f.StatusPanel->BevelInner, bvSpace);
         EXPECT_EQ(f.StatusPanel->BevelWidth, 3);
         EXPECT_EQ(f.StatusPanel->BevelKind, bkTile);
       }},
      {"strings with quotes, codes and surrogate pairs", "  Caption = 'It''s '#55357#56832\n",
       "  Caption = '&Go'#12473'!'\n", "  Caption = ''\n",
       [](const TDialogForm& f) {
         // A doubled quote stands for one quote. The codes 55357 and 56832 are the surrogates
         // 0xD83D and 0xDE00, which must be joined into U+1F600 and stored as its four UTF-8
         // bytes, not as two separate characters.
         EXPECT_EQ(f.Caption(), "It's \xF0\x9F\x98\x80");
         // Quoted pieces and codes join without a separator, and the ampersand stays in the
         // caption.
         EXPECT_EQ(f.OkButton->Caption(), "&Goス!");
         EXPECT_EQ(f.StatusPanel->Caption(), "");
       }},
      {"names in any case",
       "  CAPTION = 'x'\n  font.name = 'y'\n  Font.Charset = shiftjis_charset\n",
       "  onclick = cancelbuttonclick\n", "  alignment = TACENTER\n",
       [](const TDialogForm& f) {
         EXPECT_EQ(f.Caption(), "x");
         EXPECT_EQ(f.Font().Name, "y");
         EXPECT_EQ(f.Font().Charset, csShiftJIS);
         EXPECT_EQ(f.StatusPanel->Alignment, taCenter);
         ASSERT_TRUE(f.OkButton->OnClick);
         // The form is const here, but its button pointer leads to a button that is not, so the
         // handler can run and add to the form's calls. OkButton is given the other button's
         // handler, which shows that handlers are found by the name in the definition and not by
         // the control's.
         f.OkButton->OnClick(f.OkButton);
         ASSERT_EQ(f.Calls.size(), 1u);
         EXPECT_EQ(f.Calls[0].first, "CancelButtonClick");
       }},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.Description);
    TDialogForm form(nullptr);
    form.ReadForm(TDialogForm::Published, Definition(c.Form, c.OkButton, c.StatusPanel),
                  "TESTFORM");
    c.Check(form);
  }
}

// Exactly one of Form and StatusPanel is filled, and a refused setting stands on its first line:
// the expected line number is worked out from which one is empty.
struct CheckedCase {
  std::string Form, StatusPanel;
  std::string Problem;  // empty: the definition loads
};

// Settings that change nothing on these platforms are read and checked, and take only the
// values the back ends honour.
TEST(FormLoaderTest, SettingsWithoutEffectTakeOnlyTheValuesTheBackEndsHonour) {
  const std::string no_scroll_bars = "must be False: forms have no scroll bars";
  // The smallest sizes are pinned too: 0 and -12 are refused with the range from 1. Giving
  // OldCreateOrder twice, with different values, is accepted.
  const CheckedCase cases[] = {
      {"  Scaled = False\n", "", ""},
      {"  Scaled = True\n", "", "\"Scaled\" must be False: forms are not rescaled for the screen"},
      {"  Scaled = 1\n", "", "\"Scaled\" needs True or False, not an integer"},
      {"  HorzScrollBar.Visible = False\n  VertScrollBar.Visible = False\n", "", ""},
      {"  HorzScrollBar.Visible = True\n", "", "\"HorzScrollBar.Visible\" " + no_scroll_bars},
      {"  VertScrollBar.Visible = True\n", "", "\"VertScrollBar.Visible\" " + no_scroll_bars},
      {"  OldCreateOrder = False\n  OldCreateOrder = True\n", "", ""},
      {"  OldCreateOrder = 0\n", "", "\"OldCreateOrder\" needs True or False, not an integer"},
      {"  PixelsPerInch = 120\n  TextHeight = 16\n", "", ""},
      {"  PixelsPerInch = 0\n", "", "\"PixelsPerInch\" must be from 1 to 2147483647, not 0"},
      {"  TextHeight = -12\n", "", "\"TextHeight\" must be from 1 to 2147483647, not -12"},
      {"", "    ParentBackground = False\n", ""},
      {"", "    ParentBackground = True\n",
       "\"ParentBackground\" must be False: a panel paints its own colour"},
      {"", "    ParentBackground = 0\n",
       "\"ParentBackground\" needs True or False, not an integer"},
  };
  for (const CheckedCase& c : cases) {
    SCOPED_TRACE(c.Form + c.StatusPanel);
    TDialogForm form(nullptr);
    const std::string message = LoadError(form, Definition(c.Form, "", c.StatusPanel));
    // An empty problem must mean a completed load, so it is compared with LoadError's own text for
    // success.
    if (c.Problem.empty()) {
      EXPECT_EQ(message, "no error");
    } else {
      // On the form's second line, or on the panel's first, the seventh.
      const int line = c.Form.empty() ? 7 : 2;
      EXPECT_EQ(message, "TESTFORM, line " + std::to_string(line) + ": " + c.Problem);
    }
  }
}

TEST(FormLoaderTest, ControlAndClassNamesIgnoreCase) {
  TDialogForm form(nullptr);
  form.ReadForm(TDialogForm::Published,
                "object Dialog: tdialogform\n  object okbutton: TBUTTON\n  end\n"
                "  object CANCELBUTTON: tbutton\n  end\n  object statuspanel: tpanel\n  end\nend\n",
                "TESTFORM");
  ASSERT_EQ(form.Controls().size(), 3u);
  EXPECT_EQ(form.OkButton, form.Controls()[0]);
  EXPECT_EQ(form.CancelButton, form.Controls()[1]);
  EXPECT_EQ(form.StatusPanel, form.Controls()[2]);
  // The fields are matched whatever the case, but the control keeps the spelling of the
  // definition.
  EXPECT_EQ(form.OkButton->Name, "okbutton");
}

// Whatever the reader or the loader refuses, a load refuses with the whole message, under the
// form's source name.
TEST(FormLoaderTest, RejectsDefinitionsItCannotLoadNamingTheLineAndTheProblem) {
  // The table of bad texts comes from Refusals.h. Each gets a new form, so nothing left by one
  // refusal can affect the next, and the whole message is compared, not just a part.
  for (const Refusal& refusal : Refusals()) {
    SCOPED_TRACE(refusal.Text);
    TDialogForm form(nullptr);
    EXPECT_EQ(LoadError(form, refusal.Text), RefusalMessage("TESTFORM", refusal));
  }
}

// Owned by a component, records that component's destruction by its name: a component destroys
// what it owns, so the record shows that the owner went too.
class DestructionRecorder : public TComponent {
 public:
  // Created with a plain new and never deleted by the tests: the owner destroys it.
  DestructionRecorder(TComponent* owner, std::string name, std::vector<std::string>& destroyed)
      : TComponent(owner), destroyed_(destroyed) {
    Name = std::move(name);
  }
  // Name belongs to the base class, which is destroyed only after this body has run, so it can
  // still be read here.
  ~DestructionRecorder() override { destroyed_.push_back(Name); }
  // A copy would record the same name a second time.
  DestructionRecorder(const DestructionRecorder&) = delete;
  DestructionRecorder& operator=(const DestructionRecorder&) = delete;

 private:
  // A reference to the test's list, which must therefore outlive every recorder.
  std::vector<std::string>& destroyed_;
};

// Gives the form and each of its controls a recorder, and returns the names they record by.
std::vector<std::string> RecordDestruction(TForm& form, std::vector<std::string>& destroyed) {
  std::vector<std::string> names;
  for (TControl* control : form.Controls()) {
    names.push_back("control " + control->Name);
    new DestructionRecorder(control, names.back(), destroyed);
  }
  names.emplace_back("the form");
  new DestructionRecorder(&form, names.back(), destroyed);
  return names;
}

// After a failed load the form owns every control made so far, its fields point only at those,
// and destroying it destroys them all.
TEST(FormLoaderTest, AFailedLoadLeavesTheFormWhole) {
  const std::string whole = kDialogDefinition;
  // The faults lie at different points: in a setting of the last control, in that control's class,
  // in the second control's handler, and after the end of a complete form. The form is thus left
  // with differing amounts already loaded.
  const std::string cases[] = {
      Replace(whole, "    BevelKind = bkTile\n", "    BevelKind = bkWavy\n"),
      Replace(whole, "object StatusPanel: TPanel", "object StatusPanel: TButton"),
      Replace(whole, "    OnClick = CancelButtonClick\n", "    OnClick = HelpButtonClick\n"),
      whole + "object Extra: TDialogForm\nend\n",
  };
  for (const std::string& text : cases) {
    auto form = std::make_unique<TDialogForm>(nullptr);
    const std::string message = LoadError(*form, text);
    SCOPED_TRACE(message);
    // Also guards the cases themselves: if a replacement above matched nothing, the whole
    // definition would load and give "no error".
    ASSERT_THAT(message, StartsWith("TESTFORM, line "));
    std::vector<const TComponent*> owned;
    for (int i = 0; i < form->ComponentCount(); ++i) owned.push_back(form->Components(i));
    for (const TControl* control : form->Controls()) {
      EXPECT_EQ(control->Owner(), form.get());
      EXPECT_THAT(owned, testing::Contains(control));
    }
    // Each listed control was found among the owned components; equal counts add that the form
    // owns nothing it does not list as a control.
    EXPECT_EQ(form->Controls().size(), owned.size());
    // The casts give the list a single element type, as buttons and panels are different classes.
    for (const TComponent* field :
         {static_cast<TComponent*>(form->OkButton), static_cast<TComponent*>(form->CancelButton),
          static_cast<TComponent*>(form->StatusPanel)}) {
      // Null is allowed: the load may have stopped before reaching that control.
      if (field != nullptr) {
        EXPECT_THAT(owned, testing::Contains(field));
      }
    }
    std::vector<std::string> destroyed;
    const std::vector<std::string> recorded = RecordDestruction(*form, destroyed);
    // Done explicitly, while the list still exists: it was declared after the form, so at the end
    // of the scope it would go first and the recorders would write to a dead list.
    form.reset();
    // The order of destruction is left open, but names are matched one to one, so a missing or a
    // repeated destruction fails.
    EXPECT_THAT(destroyed, testing::UnorderedElementsAreArray(recorded));
  }
}

// A failed load of a form owned by another component, as the application owns its forms: the
// owner's teardown takes the form and its half-loaded controls with it.
TEST(FormLoaderTest, AFormThatFailedToLoadGoesWithItsOwner) {
  auto owner = std::make_unique<TComponent>(nullptr);
  // A plain pointer, because the owner deletes the form.
  auto* form = new TDialogForm(owner.get());
  EXPECT_THAT(LoadError(*form, Definition("", "    Left = x\n", "")), HasSubstr("line 3:"));
  EXPECT_EQ(owner->ComponentCount(), 1);
  // The load stopped inside OkButton, so the two later controls were never made.
  ASSERT_EQ(form->ComponentCount(), 1);
  std::vector<std::string> destroyed;
  RecordDestruction(*form, destroyed);
  // From here the form pointer dangles; only the list of names may be read.
  owner.reset();
  EXPECT_THAT(destroyed, testing::UnorderedElementsAre("control OkButton", "the form"));
}

}  // namespace
