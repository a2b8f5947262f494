// The form definitions that are refused, each with the line and the problem its message names,
// the small dialog they are written for, and the one helper that reads a refusal: shared by the
// tests of the form reader, the form loader and the back ends.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Framework.h"

// A small dialog's published names, with handlers that record their calls.
class TDialogForm : public TForm {
 public:
  using TForm::TForm;
  // The pointers start null and hold a control only once a definition has been read into the form:
  // the loader finds each one by its published name, through the pointers to members in Published.
  TButton* OkButton = nullptr;
  TButton* CancelButton = nullptr;
  // A definition must supply this control as well as the two buttons. With both buttons present
  // and no panel, the expected refusal names StatusPanel.
  TPanel* StatusPanel = nullptr;
  // One entry for each handler call, oldest first: the handler's name and the sender it was given.
  // The pointers are only borrowed, and no member of this class clears the list, so calls add up
  // over the life of the form.
  std::vector<std::pair<std::string, TObject*>> Calls;
  // The recorded text is the same as the name published for this method, so a test can tell which
  // handler a definition's OnClick line was bound to.
  void OkButtonClick(TObject* Sender) { Calls.emplace_back("OkButtonClick", Sender); }
  // Sender is stored as it came, without being followed. A test can therefore compare it with the
  // control it clicked, and notice two buttons bound to each other's handlers.
  void CancelButtonClick(TObject* Sender) { Calls.emplace_back("CancelButtonClick", Sender); }
  static const TPublishedTable Published;
};

// The table holds the class name, then the controls, then the handlers. The class name and the
// quoted names turn up word for word in the expected messages below, so renaming an entry means
// changing those too. A dialog with no controls at all is expected to be refused for OkButton, the
// first entry here. The definition is inline so that several test files can include this header
// and still share one table.
inline const TPublishedTable TDialogForm::Published = {
    "TDialogForm",
    {Publish("OkButton", &TDialogForm::OkButton),
     Publish("CancelButton", &TDialogForm::CancelButton),
     Publish("StatusPanel", &TDialogForm::StatusPanel)},
    {Publish("OkButtonClick", &TDialogForm::OkButtonClick),
     Publish("CancelButtonClick", &TDialogForm::CancelButtonClick)},
};

// The message of the EReadError that Read raises, or "no error".
template <class Read>
std::string RefusalOf(const Read& read) {
  // Only EReadError and what derives from it becomes text. Another exception passes through to the
  // test, where GoogleTest reports it as a failure instead of it being mistaken for a refusal.
  try {
    // Read is called once with no arguments, and whatever it returns is dropped. It is held by
    // const reference, so a lambda marked mutable would not compile here.
    read();
  } catch (const EReadError& e) {
    // The text is copied into the returned string before the exception is destroyed at the end of
    // the handler; handing on the bare pointer would leave it dangling.
    return e.what();
  }
  // Acceptance gives an ordinary string rather than a failure, so a test that expects a refusal
  // fails with both texts side by side, and a test that expects none can compare with this one.
  return "no error";
}

// Which stage refuses a definition: the reader, for its text; the loader, for what it means; or
// the loader again, for a value that definitions know but that no back end shows alike.
enum class Refuser { Reader, Loader, UnlikeOnBackEnds };

// The cases fill this aggregate by position, in the order stage, text, line, problem. Moving or
// inserting a member means changing every entry of the table.
struct Refusal {
  Refuser By;
  // The whole definition, line breaks included. It may hold control characters and bytes that are
  // not valid UTF-8, since some cases are about those. Entries written as plain literals end at
  // their first zero byte, so a case containing one would need a string built with an explicit
  // length.
  std::string Text;
  int Line;
  std::string Problem;  // the whole message after the source's name and the line
};

// A refusal is named by its text in a test's report.
inline void PrintTo(const Refusal& Refused, std::ostream* Out) { *Out << Refused.Text; }

// The whole message of a refusal, for a definition read under the source name Source.
inline std::string RefusalMessage(const std::string& Source, const Refusal& Refused) {
  return Source + ", line " + std::to_string(Refused.Line) + ": " + Refused.Problem;
}

namespace refusal_text {

// The reader's definitions: a header on line 1, the case's text from line 2.
inline std::string Object1(const std::string& Lines) { return "object A: TA\n" + Lines; }

// The loader's: the dialog with the given lines, inside it or inside one of its controls.
inline std::string Dialog(const std::string& Lines) {
  return "object Dialog: TDialogForm\n" + Lines + "end\n";
}
inline std::string OkButton(const std::string& Lines) {
  return Dialog("  object OkButton: TButton\n" + Lines + "  end\n");
}
inline std::string StatusPanel(const std::string& Lines) {
  // The line numbers run as for the button: header on 2, the case from 3. The panel is the place
  // for the bevel properties, and for showing that OnClick, which a button takes, is unknown here.
  return Dialog("  object StatusPanel: TPanel\n" + Lines + "  end\n");
}

}  // namespace refusal_text

// The list is built anew on each call and handed over by value, so a caller may move entries out
// of it without spoiling another test's copy.
inline std::vector<Refusal> Refusals() {
  using namespace refusal_text;
  // These cases use classes such as TA that no form here publishes, because what is wrong lies in
  // the text and not in the names. The stage is what counts, not the helper: the panel nested in a
  // button is built with the loader's OkButton but belongs to the reader.
  constexpr auto kReader = Refuser::Reader;
  constexpr auto kLoader = Refuser::Loader;
  // The messages have the same form as the loader's: biHelp is refused in the words used for
  // biClose. Only the stage keeps these cases apart.
  constexpr auto kUnlikeOnBackEnds = Refuser::UnlikeOnBackEnds;
  // Many cases sit just past a limit. 2147483648 and -2147483649 are one beyond a signed 32-bit
  // integer, 16777216 is one beyond a 24-bit colour, and the 400 nines must be refused as out of
  // range and not wrap round in a wider type. In UTF-16, 55357 is the first half of a surrogate
  // pair and 56832 a second half, so each is refused alone, and so is 55357 followed by 65. In
  // 'it'' the doubled quote stands for a quote character, which leaves the string open.
  return {
      {kReader, "", 1, "the definition is empty"},
      {kReader, "\n  \r\n", 1, "the definition is empty"},
      {kReader, "thing A: TA\nend\n", 1, "expected \"object\", not \"thing\""},
      {kReader, "\n\nobject A\nend\n", 3,
       "expected \":\" after the object's name, not the end of the line"},
      {kReader, "object : TA\nend\n", 1, "expected the object's name, not \":\""},
      {kReader, "object A: \nend\n", 1,
       "expected a class name after \":\", not the end of the line"},
      {kReader, "object A: TA [0]\nend\n", 1, "unexpected \"[\" after the class name"},
      {kReader, Object1("  Left = 1\n"), 2,
       "the definition ends without \"end\" for the object A (line 1)"},
      {kReader, Object1("  object B: TB\n  end\n\n"), 3,
       "the definition ends without \"end\" for the object A (line 1)"},
      {kReader, Object1("  object B: TB\n    Left = 1\nend\n"), 4,
       "the definition ends without \"end\" for the object A (line 1)"},
      {kReader, Object1("end\nend\n"), 3, "text after the final \"end\""},
      {kReader, Object1("end\n\n  x\n"), 4, "text after the final \"end\""},
      {kReader, Object1("end x\n"), 2, "unexpected \"x\" after \"end\""},
      {kReader, Object1("  Left 1\nend\n"), 2, "expected \"=\" after \"Left\", not \"1\""},
      {kReader, Object1("  Font. = 1\nend\n"), 2, "expected a name after \".\", not \" \""},
      {kReader, Object1("  = 1\nend\n"), 2, "expected a property name, not \"=\""},
      {kReader, Object1("  Left =\nend\n"), 2, "\"Left\" has no value"},
      {kReader, Object1("  Left = 1 2\nend\n"), 2, "unexpected \"2\" after the value of \"Left\""},
      // A character outside ASCII is named whole, whatever its length.
      {kReader, Object1("  Left = 1 \xE3\x81\x82\xE3\x81\x84\nend\n"), 2,
       "unexpected \"\xE3\x81\x82\" after the value of \"Left\""},
      {kReader, Object1("  Left = 1 \xF0\x9F\x98\x80\nend\n"), 2,
       "unexpected \"\xF0\x9F\x98\x80\" after the value of \"Left\""},
      {kReader, Object1("  Left = 1.5\nend\n"), 2, "floating-point values are not supported"},
      {kReader, Object1("  Left = 12ab\nend\n"), 2, "malformed integer \"12ab\""},
      // Hexadecimal integers are not part of the syntax.
      {kReader, Object1("  Left = $1F\nend\n"), 2, "expected a value for \"Left\", not \"$\""},
      {kReader, Object1("  Left = -$10\nend\n"), 2, "malformed integer \"-\""},
      {kReader, Object1("  Left = - 1\nend\n"), 2, "malformed integer \"-\""},
      {kReader, Object1("  Left = 2147483648\nend\n"), 2, "the integer 2147483648 is out of range"},
      {kReader, Object1("  Left = -2147483649\nend\n"), 2,
       "the integer -2147483649 is out of range"},
      {kReader, Object1("  Left = " + std::string(400, '9') + "\nend\n"), 2,
       "the integer " + std::string(400, '9') + " is out of range"},
      {kReader, Object1("  Caption = 'abc\nend\n"), 2, "the string is not closed on this line"},
      {kReader, Object1("  Caption = 'it''\nend\n"), 2, "the string is not closed on this line"},
      {kReader, Object1("  Caption = #\nend\n"), 2,
       "\"#\" needs a decimal character code, not the end of the line"},
      {kReader, Object1("  Caption = #$41\nend\n"), 2,
       "\"#\" needs a decimal character code, not \"$\""},
      {kReader, Object1("  Caption = #65536\nend\n"), 2,
       "a character code after \"#\" is out of range (0 to 65535)"},
      {kReader, Object1("  Caption = #99999999999999999999\nend\n"), 2,
       "a character code after \"#\" is out of range (0 to 65535)"},
      {kReader, Object1("  Caption = #56832\nend\n"), 2,
       "the string has an unpaired surrogate #56832"},
      {kReader, Object1("  Caption = #55357\nend\n"), 2,
       "the string has an unpaired surrogate #55357"},
      {kReader, Object1("  Caption = #55357'x'\nend\n"), 2,
       "the string has an unpaired surrogate #55357"},
      {kReader, Object1("  Caption = #55357#65\nend\n"), 2,
       "the string has an unpaired surrogate #55357"},
      {kReader, Object1("  Caption = #55357#55357\nend\n"), 2,
       "the string has an unpaired surrogate #55357"},
      {kReader, Object1("  Caption = 'a' 'b'\nend\n"), 2,
       "unexpected \"'\" after the value of \"Caption\""},
      // Nor are strings continued with "+", on the same line or the next.
      {kReader, Object1("  Caption = 'a' + 'b'\nend\n"), 2,
       "unexpected \"+\" after the value of \"Caption\""},
      {kReader, Object1("  Caption = 'a' +\n    'b'\nend\n"), 2,
       "unexpected \"+\" after the value of \"Caption\""},
      {kReader, Object1("  Left = 1 +\nend\n"), 2, "unexpected \"+\" after the value of \"Left\""},
      {kReader, Object1("  Data = {0102}\nend\n"), 2, "expected a value for \"Data\", not \"{\""},
      {kReader, Object1("  Lines.Strings = ('a')\nend\n"), 2,
       "expected a value for \"Lines.Strings\", not \"(\""},
      {kReader, Object1("  Left = @\nend\n"), 2, "expected a value for \"Left\", not \"@\""},
      {kReader, Object1("  BorderIcons = [biSystemMenu\nend\n"), 2,
       "the set is not closed on this line"},
      {kReader, Object1("  BorderIcons = [biSystemMenu,\nend\n"), 2,
       "the set is not closed on this line"},
      {kReader, Object1("  BorderIcons = [a b]\nend\n"), 2,
       "expected \",\" or \"]\" in the set, not \"b\""},
      {kReader, Object1("  BorderIcons = [a,]\nend\n"), 2, "expected a name in the set, not \"]\""},
      {kReader, Object1("  BorderIcons = [1]\nend\n"), 2, "expected a name in the set, not \"1\""},
      {kReader, Object1("  Left = 1\n  \x01\nend\n"), 3,
       "expected a property name, not the character code 1"},
      {kReader, Object1("  ー = 1\nend\n"), 2, "expected a property name, not \"ー\""},
      {kReader, Object1("  // a comment\nend\n"), 2, "expected a property name, not \"/\""},
      {kReader, Object1("  Caption = 'ok'\n  Caption = '\xFF'\nend\n"), 3,
       "the text is not valid UTF-8"},
      {kReader, Object1("  Caption = '\xC0\xAF'\nend\n"), 2,
       "the text is not valid UTF-8"},  // overlong
      {kReader, Object1("  Caption = '\xED\xA0\x80'\nend\n"), 2,
       "the text is not valid UTF-8"},  // a surrogate
      {kReader, Object1("  Caption = '\xF4\x90\x80\x80'\nend\n"), 2,
       "the text is not valid UTF-8"},  // past U+10FFFF
      {kReader, Object1("  Caption = '\xE3\x81'"), 2, "the text is not valid UTF-8"},  // cut short
      {kLoader, "object Dialog: TForm2\nend\n", 1,
       "unknown class \"TForm2\": this form is a TDialogForm"},
      {kLoader, Dialog("  Foo = 1\n"), 2, "unknown property \"Foo\" of TDialogForm"},
      {kLoader, Dialog("  Font.Size = 9\n"), 2, "unknown property \"Font.Size\" of TDialogForm"},
      {kLoader, Dialog("  TabOrder = 1\n"), 2, "unknown property \"TabOrder\" of TDialogForm"},
      {kLoader, OkButton("    Alignment = taCenter\n"), 3,
       "unknown property \"Alignment\" of TButton"},
      {kLoader, StatusPanel("    OnClick = OkButtonClick\n"), 3,
       "unknown property \"OnClick\" of TPanel"},
      {kLoader, StatusPanel("    ClientWidth = 1\n"), 3,
       "unknown property \"ClientWidth\" of TPanel"},
      {kLoader, OkButton("    Scaled = False\n"), 3, "unknown property \"Scaled\" of TButton"},
      {kLoader, Dialog("  ParentBackground = False\n"), 2,
       "unknown property \"ParentBackground\" of TDialogForm"},
      {kLoader, Dialog("  Left = 'x'\n"), 2, "\"Left\" needs an integer, not a string"},
      {kLoader, Dialog("  Left = Ten\n"), 2, "\"Left\" needs an integer, not \"Ten\""},
      {kLoader, Dialog("  Caption = 12\n"), 2, "\"Caption\" needs a string, not an integer"},
      {kLoader, Dialog("  Caption = Dialog\n"), 2, "\"Caption\" needs a string, not \"Dialog\""},
      {kLoader, Dialog("  Scaled = Yes\n"), 2, "\"Scaled\" needs True or False, not \"Yes\""},
      {kLoader, Dialog("  Position = poCenter\n"), 2,
       "\"Position\" needs one of poDesigned, poDefault, poScreenCenter, poDesktopCenter, "
       "poMainFormCenter, not \"poCenter\""},
      {kLoader, Dialog("  Position = [poDefault]\n"), 2,
       "\"Position\" needs one of poDesigned, poDefault, poScreenCenter, poDesktopCenter, "
       "poMainFormCenter, not a set"},
      {kLoader, Dialog("  BorderIcons = biSystemMenu\n"), 2,
       "\"BorderIcons\" needs a set of biSystemMenu, biMinimize, biMaximize, not "
       "\"biSystemMenu\""},
      {kLoader, Dialog("  BorderIcons = [biSystemMenu, biClose]\n"), 2,
       "\"BorderIcons\" has no element \"biClose\"; it takes biSystemMenu, biMinimize, biMaximize"},
      {kLoader, Dialog("  Font.Style = [fsBold, fsWide]\n"), 2,
       "\"Font.Style\" has no element \"fsWide\"; it takes fsBold, fsItalic, fsUnderline, "
       "fsStrikeOut"},
      {kLoader, Dialog("  Color = clRed\n"), 2,
       "\"Color\" needs a colour (clBlack, clWhite, clWindowText, clBtnFace, clBtnShadow, "
       "clBtnText, clBtnHighlight) or an RGB value, not \"clRed\""},
      {kLoader, Dialog("  Color = 'white'\n"), 2,
       "\"Color\" needs a colour (clBlack, clWhite, clWindowText, clBtnFace, clBtnShadow, "
       "clBtnText, clBtnHighlight) or an RGB value, not a string"},
      {kLoader, Dialog("  Color = 16777216\n"), 2,
       "\"Color\" must be from 0 to 16777215, not 16777216"},
      {kLoader, Dialog("  Font.Color = -1\n"), 2,
       "\"Font.Color\" must be from 0 to 16777215, not -1"},
      {kLoader, Dialog("  Font.Height = 0\n"), 2,
       "\"Font.Height\" must not be 0: a font needs a height"},
      {kLoader, OkButton("    Font.Height = 0\n"), 3,
       "\"Font.Height\" must not be 0: a font needs a height"},
      // Character sets by name only: the two that both back ends give a meaning.
      {kLoader, Dialog("  Font.Charset = 128\n"), 2,
       "\"Font.Charset\" needs a character set (DEFAULT_CHARSET, SHIFTJIS_CHARSET), not an "
       "integer"},
      {kLoader, Dialog("  Font.Charset = ANSI_CHARSET\n"), 2,
       "\"Font.Charset\" needs a character set (DEFAULT_CHARSET, SHIFTJIS_CHARSET), not "
       "\"ANSI_CHARSET\""},
      {kLoader, Dialog("  Font.Name = Arial\n"), 2, "\"Font.Name\" needs a string, not \"Arial\""},
      {kLoader, Dialog("  Width = -1\n"), 2, "\"Width\" must be from 0 to 2147483647, not -1"},
      {kLoader, Dialog("  ClientHeight = -5\n"), 2,
       "\"ClientHeight\" must be from 0 to 2147483647, not -5"},
      {kLoader, OkButton("    TabOrder = 32768\n"), 3,
       "\"TabOrder\" must be from -1 to 32767, not 32768"},
      {kLoader, StatusPanel("    BevelWidth = 0\n"), 3,
       "\"BevelWidth\" must be from 1 to 2147483647, not 0"},
      {kLoader, StatusPanel("    BevelKind = bkWavy\n"), 3,
       "\"BevelKind\" needs one of bkNone, bkTile, not \"bkWavy\""},
      {kLoader, Dialog("  object Label1: TLabel\n  end\n"), 2,
       "unknown class \"TLabel\"; a control is one of TButton, TPanel"},
      {kLoader, Dialog("  object HelpButton: TButton\n  end\n"), 2,
       "unknown control \"HelpButton\": TDialogForm has no field of that name"},
      {kLoader, Dialog("  object StatusPanel: TButton\n  end\n"), 2,
       "wrong class for \"StatusPanel\": the field of TDialogForm does not take a TButton"},
      {kLoader, Dialog("  object OkButton: TPanel\n  end\n"), 2,
       "wrong class for \"OkButton\": the field of TDialogForm does not take a TPanel"},
      {kLoader, Dialog("  object OkButton: TButton\n  end\n  object OKBUTTON: TButton\n  end\n"), 4,
       "a control named \"OKBUTTON\" already exists"},
      // The reader refuses this one: a control is a leaf whatever its class.
      {kReader, OkButton("    object StatusPanel: TPanel\n    end\n"), 3,
       "a TButton cannot hold other controls"},
      {kLoader, OkButton("    OnClick = HelpButtonClick\n"), 3,
       "unknown handler \"HelpButtonClick\": TDialogForm has no such method"},
      {kLoader, OkButton("    OnClick = 'OkButtonClick'\n"), 3,
       "\"OnClick\" needs the name of a handler, not a string"},
      {kLoader,
       Dialog("  object OkButton: TButton\n  end\n  object CancelButton: TButton\n  end\n"), 6,
       "the definition has no control \"StatusPanel\", which TDialogForm needs"},
      {kLoader, "object Dialog: TDialogForm\nend\n", 2,
       "the definition has no control \"OkButton\", which TDialogForm needs"},
      // Values that form definitions know, but that no back end shows alike.
      {kUnlikeOnBackEnds, Dialog("  BorderIcons = [biSystemMenu, biHelp]\n"), 2,
       "\"BorderIcons\" has no element \"biHelp\"; it takes biSystemMenu, biMinimize, biMaximize"},
      {kUnlikeOnBackEnds, Dialog("  FormStyle = fsMDIForm\n"), 2,
       "\"FormStyle\" needs one of fsNormal, fsStayOnTop, not \"fsMDIForm\""},
      {kUnlikeOnBackEnds, StatusPanel("    BevelKind = bkSoft\n"), 3,
       "\"BevelKind\" needs one of bkNone, bkTile, not \"bkSoft\""},
      {kUnlikeOnBackEnds, StatusPanel("    BevelKind = bkFlat\n"), 3,
       "\"BevelKind\" needs one of bkNone, bkTile, not \"bkFlat\""},
  };
}

// The refusals of one stage, for a parameterised test.
inline std::vector<Refusal> RefusalsBy(Refuser By) {
  // Entries keep the order of the table. GoogleTest numbers unnamed parameters by position, so a
  // case inserted in the middle renumbers the later ones of its stage.
  std::vector<Refusal> refusals;
  // The loop keeps the temporary list alive until it ends, and the reference is not const so that
  // the strings can be moved instead of copied. By is compared before the move, and a moved entry
  // is not read again.
  for (Refusal& refusal : Refusals())
    if (refusal.By == By) refusals.push_back(std::move(refusal));
  return refusals;
}
