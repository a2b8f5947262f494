// Tests of loading form definitions into forms: settings, controls, handlers, errors, cleanup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Framework.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// The main window's published names, with handlers that record their calls.
class TStopwatchForm : public TForm {
 public:
  using TForm::TForm;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TPanel* Panel1 = nullptr;
  std::vector<std::pair<std::string, TObject*>> Calls;
  void Button1Click(TObject* Sender) { Calls.emplace_back("Button1Click", Sender); }
  void Button2Click(TObject* Sender) { Calls.emplace_back("Button2Click", Sender); }
  static const TPublishedTable Published;
};

const TPublishedTable TStopwatchForm::Published = {
    "TForm1",
    {Publish("Button1", &TStopwatchForm::Button1), Publish("Button2", &TStopwatchForm::Button2),
     Publish("Panel1", &TStopwatchForm::Panel1)},
    {Publish("Button1Click", &TStopwatchForm::Button1Click),
     Publish("Button2Click", &TStopwatchForm::Button2Click)},
};

std::string RealDefinition() {
  std::ifstream file(STOPWATCH_FORM_FILE, std::ios::binary);
  EXPECT_TRUE(file) << "cannot open " << STOPWATCH_FORM_FILE;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The message of the error loading the text raises, or "no error".
std::string LoadError(TForm& form, const std::string& text) {
  try {
    form.ReadForm(TStopwatchForm::Published, text, "TFORM1");
  } catch (const EReadError& e) {
    return e.what();
  }
  return "no error";
}

struct ExpectedControl {
  std::string Name;
  int Left, Top, Width, Height;
  std::string Caption;
  int TabOrder;
};

void ExpectTheMainWindow(const TStopwatchForm& form) {
  EXPECT_EQ(form.Name, "Form1");
  EXPECT_EQ(form.Caption(), "簡易ストップウォッチ");
  EXPECT_EQ(form.ClientWidth(), 284);
  EXPECT_EQ(form.ClientHeight(), 113);
  EXPECT_EQ(form.Left(), 326);
  EXPECT_EQ(form.Top(), 184);
  EXPECT_EQ(form.Position, poMainFormCenter);
  EXPECT_EQ(form.BorderIcons, TBorderIcons{biSystemMenu});
  EXPECT_FALSE(form.HorzScrollBar.Visible);
  EXPECT_FALSE(form.VertScrollBar.Visible);
  EXPECT_EQ(form.Color(), clBtnFace);
  EXPECT_EQ(form.Font().Name, "ＭＳ ゴシック");
  EXPECT_EQ(form.Font().Charset, SHIFTJIS_CHARSET);
  EXPECT_EQ(form.Font().Height, -12);
  EXPECT_EQ(form.Font().Color, clWindowText);
  EXPECT_EQ(form.Font().Style, TFontStyles{0});
  EXPECT_FALSE(form.Scaled);
  EXPECT_FALSE(form.OldCreateOrder);
  EXPECT_EQ(form.PixelsPerInch, 96);
  EXPECT_EQ(form.TextHeight, 12);

  const ExpectedControl expected[] = {
      {"Button1", 44, 24, 75, 25, "スタート", 0},
      {"Button2", 44, 56, 75, 25, "ストップ", 1},
      {"Panel1", 140, 24, 105, 25, "Panel1", 2},
  };
  ASSERT_EQ(form.Controls().size(), std::size(expected));
  ASSERT_EQ(form.ComponentCount(), static_cast<int>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const ExpectedControl& e = expected[i];
    SCOPED_TRACE(e.Name);
    const TControl* control = form.Controls()[i];
    EXPECT_EQ(control->Name, e.Name);
    EXPECT_EQ(control->Owner(), &form);
    EXPECT_EQ(control->Parent(), &form);
    EXPECT_EQ(control->Left(), e.Left);
    EXPECT_EQ(control->Top(), e.Top);
    EXPECT_EQ(control->Width(), e.Width);
    EXPECT_EQ(control->Height(), e.Height);
    EXPECT_EQ(control->Caption(), e.Caption);
    EXPECT_EQ(control->TabOrder(), e.TabOrder);
    EXPECT_TRUE(control->ParentFont());
    EXPECT_EQ(control->EffectiveFont().Name, "ＭＳ ゴシック");
    EXPECT_EQ(control->EffectiveFont().Height, -12);
  }
  EXPECT_EQ(form.Button1, form.Controls()[0]);
  EXPECT_EQ(form.Button2, form.Controls()[1]);
  ASSERT_EQ(form.Panel1, form.Controls()[2]);

  const TPanel& panel = *form.Panel1;
  EXPECT_EQ(panel.Alignment, taRightJustify);
  EXPECT_EQ(panel.BevelKind, bkTile);
  EXPECT_EQ(panel.Color(), clWhite);
  EXPECT_FALSE(panel.ParentColor());
  EXPECT_EQ(panel.EffectiveColor(), clWhite);
  EXPECT_FALSE(panel.ParentBackground);
  EXPECT_EQ(panel.BevelOuter, bvRaised);
  EXPECT_EQ(panel.BevelInner, bvNone);
  EXPECT_EQ(panel.BevelWidth, 1);

  // Reading makes no native windows, so it needs no display.
  EXPECT_EQ(form.Peer(), nullptr);
}

TEST(FormLoaderTest, TheRealDefinitionGivesTheMainWindowsSettingsAndControls) {
  const std::string text = RealDefinition();
  const std::pair<std::string, std::string> variants[] = {
      {"as stored", text},
      {"with CRLF and a byte order mark", "\xEF\xBB\xBF" + Replace(text, "\n", "\r\n")},
  };
  for (const auto& [name, variant] : variants) {
    SCOPED_TRACE(name);
    TStopwatchForm form(nullptr);
    form.ReadForm(TStopwatchForm::Published, variant, "TFORM1");
    ExpectTheMainWindow(form);
  }
}

TEST(FormLoaderTest, OnClickRunsTheNamedHandlerWithTheButtonAsSender) {
  TStopwatchForm form(nullptr);
  form.ReadForm(TStopwatchForm::Published, RealDefinition(), "TFORM1");
  ASSERT_NE(form.Button1, nullptr);
  ASSERT_NE(form.Button2, nullptr);
  form.Button1->Click();
  form.Button2->Click();
  form.Button1->Click();
  using Call = std::pair<std::string, TObject*>;
  EXPECT_EQ(form.Calls, (std::vector<Call>{{"Button1Click", form.Button1},
                                           {"Button2Click", form.Button2},
                                           {"Button1Click", form.Button1}}));
}

// A definition of the form with the given lines for the form, Button1 and Panel1.
std::string Definition(const std::string& form, const std::string& button1,
                       const std::string& panel1) {
  return "object Form1: TForm1\n" + form + "  object Button1: TButton\n" + button1 +
         "  end\n  object Button2: TButton\n  end\n  object Panel1: TPanel\n" + panel1 +
         "  end\nend\n";
}

struct SettingCase {
  std::string Description;
  std::string Form, Button1, Panel1;
  std::function<void(const TStopwatchForm&)> Check;
};

TEST(FormLoaderTest, AppliesEachKindOfSetting) {
  const SettingCase cases[] = {
      {"each bound keeps the others", "  Width = 300\n  Height = 200\n  ClientWidth = 250\n",
       "  Top = 3\n  Width = 100\n", "  Left = 7\n",
       [](const TStopwatchForm& f) {
         EXPECT_EQ(f.Width(), 300);
         EXPECT_EQ(f.Height(), 200);
         EXPECT_EQ(f.ClientWidth(), 250);
         EXPECT_EQ(f.ClientHeight(), 240);
         EXPECT_EQ(f.Button1->Left(), 0);
         EXPECT_EQ(f.Button1->Top(), 3);
         EXPECT_EQ(f.Button1->Width(), 100);
         EXPECT_EQ(f.Button1->Height(), 25);
         EXPECT_EQ(f.Panel1->Left(), 7);
         EXPECT_EQ(f.Panel1->Width(), 185);
       }},
      {"extreme integers", "  Left = -2147483648\n  Top = $7FFFFFFF\n", "  TabOrder = -1\n",
       "  TabOrder = 32767\n",
       [](const TStopwatchForm& f) {
         EXPECT_EQ(f.Left(), -2147483647 - 1);
         EXPECT_EQ(f.Top(), 2147483647);
         EXPECT_EQ(f.Button1->TabOrder(), -1);
         EXPECT_EQ(f.Panel1->TabOrder(), 32767);
       }},
      {"every border icon, and none", "  BorderIcons = [biSystemMenu, biMinimize, biMaximize]\n",
       "", "",
       [](const TStopwatchForm& f) {
         EXPECT_EQ(f.BorderIcons, TBorderIcons{biSystemMenu | biMinimize | biMaximize});
       }},
      {"an empty set", "  BorderIcons = []\n", "", "",
       [](const TStopwatchForm& f) { EXPECT_EQ(f.BorderIcons, TBorderIcons{0}); }},
      {"positions and flags", "  Position = poDesigned\n  Scaled = True\n  OldCreateOrder = True\n",
       "", "",
       [](const TStopwatchForm& f) {
         EXPECT_EQ(f.Position, poDesigned);
         EXPECT_TRUE(f.Scaled);
         EXPECT_TRUE(f.OldCreateOrder);
         EXPECT_TRUE(f.HorzScrollBar.Visible);
       }},
      {"a font setting on a control starts from its parent's font",
       "  Font.Name = 'Sans'\n  Font.Height = -12\n", "  Font.Style = [fsBold, fsStrikeOut]\n", "",
       [](const TStopwatchForm& f) {
         const TFont& font = f.Button1->EffectiveFont();
         EXPECT_FALSE(f.Button1->ParentFont());
         EXPECT_EQ(font.Name, "Sans");
         EXPECT_EQ(font.Height, -12);
         EXPECT_EQ(font.Style, TFontStyles{fsBold | fsStrikeOut});
         // The form's own font stays as it was.
         EXPECT_EQ(f.Font().Style, TFontStyles{0});
       }},
      {"ParentFont after a font setting follows the parent again", "  Font.Height = -20\n",
       "  Font.Height = -9\n  ParentFont = True\n", "  Font.Charset = 0\n  Font.Color = $0000FF\n",
       [](const TStopwatchForm& f) {
         EXPECT_TRUE(f.Button1->ParentFont());
         EXPECT_EQ(f.Button1->EffectiveFont().Height, -20);
         EXPECT_FALSE(f.Panel1->ParentFont());
         EXPECT_EQ(f.Panel1->EffectiveFont().Charset, 0);
         EXPECT_EQ(f.Panel1->EffectiveFont().Color, TColor{0x0000FF});
         EXPECT_EQ(f.Panel1->EffectiveFont().Height, -20);
       }},
      {"colours by value and ParentColor", "  Color = $00FF8000\n", "  Color = clBtnShadow\n",
       "  Color = clWhite\n  ParentColor = True\n",
       [](const TStopwatchForm& f) {
         EXPECT_EQ(f.Color(), TColor{0xFF8000});
         EXPECT_EQ(f.Button1->EffectiveColor(), clBtnShadow);
         EXPECT_TRUE(f.Panel1->ParentColor());
         EXPECT_EQ(f.Panel1->EffectiveColor(), TColor{0xFF8000});
       }},
      {"the panel's own settings", "", "",
       "  Alignment = taLeftJustify\n  BevelOuter = bvLowered\n  BevelInner = bvSpace\n"
       "  BevelWidth = 3\n  BevelKind = bkTile\n  ParentBackground = False\n",
       [](const TStopwatchForm& f) {
         EXPECT_EQ(f.Panel1->Alignment, taLeftJustify);
         EXPECT_EQ(f.Panel1->BevelOuter, bvLowered);
         EXPECT_EQ(f.Panel1->BevelInner, bvSpace);
         EXPECT_EQ(f.Panel1->BevelWidth, 3);
         EXPECT_EQ(f.Panel1->BevelKind, bkTile);
         EXPECT_FALSE(f.Panel1->ParentBackground);
       }},
      {"strings with quotes, codes and surrogate pairs", "  Caption = 'It''s '#55357#56832\n",
       "  Caption = '&Go' +\n    #12473'!'\n", "  Caption = ''\n",
       [](const TStopwatchForm& f) {
         EXPECT_EQ(f.Caption(), "It's \xF0\x9F\x98\x80");
         EXPECT_EQ(f.Button1->Caption(), "&Goス!");
         EXPECT_EQ(f.Panel1->Caption(), "");
       }},
      {"names in any case", "  CAPTION = 'x'\n  scaled = true\n  font.name = 'y'\n",
       "  onclick = button2click\n", "  alignment = TACENTER\n",
       [](const TStopwatchForm& f) {
         EXPECT_EQ(f.Caption(), "x");
         EXPECT_TRUE(f.Scaled);
         EXPECT_EQ(f.Font().Name, "y");
         EXPECT_EQ(f.Panel1->Alignment, taCenter);
         ASSERT_TRUE(f.Button1->OnClick);
         f.Button1->OnClick(f.Button1);
         ASSERT_EQ(f.Calls.size(), 1u);
         EXPECT_EQ(f.Calls[0].first, "Button2Click");
       }},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.Description);
    TStopwatchForm form(nullptr);
    form.ReadForm(TStopwatchForm::Published, Definition(c.Form, c.Button1, c.Panel1), "TFORM1");
    c.Check(form);
  }
}

TEST(FormLoaderTest, ControlAndClassNamesIgnoreCase) {
  TStopwatchForm form(nullptr);
  form.ReadForm(TStopwatchForm::Published,
                "object Form1: tform1\n  object button1: TBUTTON\n  end\n"
                "  object BUTTON2: tbutton\n  end\n  object panel1: tpanel\n  end\nend\n",
                "TFORM1");
  ASSERT_EQ(form.Controls().size(), 3u);
  EXPECT_EQ(form.Button1, form.Controls()[0]);
  EXPECT_EQ(form.Button2, form.Controls()[1]);
  EXPECT_EQ(form.Panel1, form.Controls()[2]);
  EXPECT_EQ(form.Button1->Name, "button1");
}

struct MalformedCase {
  std::string Text;
  int Line;
  std::string Problem;
};

TEST(FormLoaderTest, RejectsDefinitionsItCannotLoadNamingTheLineAndTheProblem) {
  auto form1 = [](const std::string& lines) { return "object Form1: TForm1\n" + lines + "end\n"; };
  auto button1 = [&](const std::string& lines) {
    return form1("  object Button1: TButton\n" + lines + "  end\n");
  };
  auto panel1 = [&](const std::string& lines) {
    return form1("  object Panel1: TPanel\n" + lines + "  end\n");
  };
  const MalformedCase cases[] = {
      {"object Form1: TForm2\nend\n", 1, "unknown class \"TForm2\": this form is a TForm1"},
      {form1("  Foo = 1\n"), 2, "unknown property \"Foo\" of TForm1"},
      {form1("  Font.Size = 9\n"), 2, "unknown property \"Font.Size\" of TForm1"},
      {form1("  TabOrder = 1\n"), 2, "unknown property \"TabOrder\" of TForm1"},
      {button1("    Alignment = taCenter\n"), 3, "unknown property \"Alignment\" of TButton"},
      {panel1("    OnClick = Button1Click\n"), 3, "unknown property \"OnClick\" of TPanel"},
      {panel1("    ClientWidth = 1\n"), 3, "unknown property \"ClientWidth\" of TPanel"},
      {form1("  Left = 'x'\n"), 2, "\"Left\" needs an integer, not a string"},
      {form1("  Left = Ten\n"), 2, "\"Left\" needs an integer, not \"Ten\""},
      {form1("  Caption = 12\n"), 2, "\"Caption\" needs a string, not an integer"},
      {form1("  Caption = Form1\n"), 2, "\"Caption\" needs a string, not \"Form1\""},
      {form1("  Scaled = 1\n"), 2, "\"Scaled\" needs True or False, not an integer"},
      {form1("  Scaled = Yes\n"), 2, "\"Scaled\" needs True or False, not \"Yes\""},
      {form1("  Position = poCenter\n"), 2,
       "\"Position\" needs one of poDesigned, poDefault, poScreenCenter, poDesktopCenter, "
       "poMainFormCenter, not \"poCenter\""},
      {form1("  Position = [poDefault]\n"), 2, "\"Position\" needs one of poDesigned"},
      {form1("  BorderIcons = biSystemMenu\n"), 2,
       "\"BorderIcons\" needs a set of biSystemMenu, biMinimize, biMaximize, not "
       "\"biSystemMenu\""},
      {form1("  BorderIcons = [biSystemMenu, biClose]\n"), 2,
       "\"BorderIcons\" has no element \"biClose\"; it takes biSystemMenu"},
      {form1("  Font.Style = [fsBold, fsWide]\n"), 2, "\"Font.Style\" has no element \"fsWide\""},
      {form1("  Color = clRed\n"), 2, "\"Color\" needs a colour (clBlack, clWhite"},
      {form1("  Color = 'white'\n"), 2, "\"Color\" needs a colour"},
      {form1("  Color = $1000000\n"), 2, "\"Color\" must be from 0 to 16777215, not 16777216"},
      {form1("  Font.Color = -1\n"), 2, "\"Font.Color\" must be from 0 to 16777215, not -1"},
      {form1("  Font.Charset = 256\n"), 2, "\"Font.Charset\" must be from 0 to 255, not 256"},
      {form1("  Font.Charset = ANSI_CHARSET\n"), 2, "\"Font.Charset\" needs a character set"},
      {form1("  Font.Name = Arial\n"), 2, "\"Font.Name\" needs a string, not \"Arial\""},
      {form1("  Width = -1\n"), 2, "\"Width\" must be from 0 to 2147483647, not -1"},
      {form1("  ClientHeight = -5\n"), 2, "\"ClientHeight\" must be from 0"},
      {form1("  PixelsPerInch = 0\n"), 2, "\"PixelsPerInch\" must be from 1"},
      {form1("  TextHeight = -12\n"), 2, "\"TextHeight\" must be from 1"},
      {button1("    TabOrder = 32768\n"), 3, "\"TabOrder\" must be from -1 to 32767, not 32768"},
      {panel1("    BevelWidth = 0\n"), 3, "\"BevelWidth\" must be from 1"},
      {panel1("    BevelKind = bkWavy\n"), 3,
       "\"BevelKind\" needs one of bkNone, bkTile, not \"bkWavy\""},
      {panel1("    ParentBackground = 0\n"), 3, "\"ParentBackground\" needs True or False"},
      {form1("  object Label1: TLabel\n  end\n"), 2,
       "unknown class \"TLabel\"; a control is one of TButton, TPanel"},
      {form1("  object Button3: TButton\n  end\n"), 2,
       "unknown control \"Button3\": TForm1 has no field of that name"},
      {form1("  object Panel1: TButton\n  end\n"), 2,
       "wrong class for \"Panel1\": the field of TForm1 does not take a TButton"},
      {form1("  object Button1: TPanel\n  end\n"), 2, "wrong class for \"Button1\""},
      {form1("  object Button1: TButton\n  end\n  object BUTTON1: TButton\n  end\n"), 4,
       "a control named \"BUTTON1\" already exists"},
      {button1("    object Panel1: TPanel\n    end\n"), 3, "a TButton cannot hold other controls"},
      {button1("    OnClick = Button3Click\n"), 3,
       "unknown handler \"Button3Click\": TForm1 has no such method"},
      {button1("    OnClick = 'Button1Click'\n"), 3,
       "\"OnClick\" needs the name of a handler, not a string"},
      {form1("  object Button1: TButton\n  end\n  object Button2: TButton\n  end\n"), 6,
       "the definition has no control \"Panel1\", which TForm1 needs"},
      {"object Form1: TForm1\nend\n", 2, "the definition has no control \"Button1\""},
      // The reader's own problems come through with the same source name.
      {form1("  Left = 1.5\n"), 2, "floating-point values are not supported"},
      {form1("  object Button1: TButton\n"), 3,
       "ends without \"end\" for the object Form1 (line 1)"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TStopwatchForm form(nullptr);
    const std::string message = LoadError(form, c.Text);
    EXPECT_THAT(message, StartsWith("TFORM1, line " + std::to_string(c.Line) + ": "));
    EXPECT_THAT(message, HasSubstr(c.Problem));
  }
}

// After a failed load the form owns every control made so far, its fields point only at those,
// and it can be destroyed (run under the address sanitizer, that shows nothing leaks or dangles).
TEST(FormLoaderTest, AFailedLoadLeavesTheFormWhole) {
  const std::string real = RealDefinition();
  const std::string cases[] = {
      Replace(real, "    BevelKind = bkTile\n", "    BevelKind = bkWavy\n"),
      Replace(real, "object Panel1: TPanel", "object Panel1: TButton"),
      Replace(real, "    OnClick = Button2Click\n", "    OnClick = Button9Click\n"),
      real + "object Extra: TForm1\nend\n",
  };
  for (const std::string& text : cases) {
    auto form = std::make_unique<TStopwatchForm>(nullptr);
    const std::string message = LoadError(*form, text);
    SCOPED_TRACE(message);
    ASSERT_THAT(message, StartsWith("TFORM1, line "));
    std::vector<const TComponent*> owned;
    for (int i = 0; i < form->ComponentCount(); ++i) owned.push_back(form->Components(i));
    for (const TControl* control : form->Controls()) {
      EXPECT_EQ(control->Owner(), form.get());
      EXPECT_THAT(owned, testing::Contains(control));
    }
    EXPECT_EQ(form->Controls().size(), owned.size());
    for (const TComponent* field :
         {static_cast<TComponent*>(form->Button1), static_cast<TComponent*>(form->Button2),
          static_cast<TComponent*>(form->Panel1)}) {
      if (field != nullptr) {
        EXPECT_THAT(owned, testing::Contains(field));
      }
    }
    form.reset();
  }
}

// A failed load of a form owned by another component, as the application owns its forms: the
// owner's teardown takes the form and its half-loaded controls with it.
TEST(FormLoaderTest, AFormThatFailedToLoadGoesWithItsOwner) {
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* form = new TStopwatchForm(owner.get());
  EXPECT_THAT(LoadError(*form, Definition("", "    Left = x\n", "")), HasSubstr("line 3:"));
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(form->ComponentCount(), 1);
  owner.reset();
}

}  // namespace
