// Tests of the form definition reader: the tree it builds, the values it decodes, its messages.
#include "FormReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework.h"
#include "Refusals.h"

namespace {

using formreader::Definition;
using formreader::Object;
using formreader::PropertyValue;
using formreader::ValueKind;
using testing::ElementsAre;

// The definition as text, one line per object or property, so that whole definitions compare
// at once.
void Dump(const Object& object, std::string& out, const std::string& indent) {
  // Writes one object and its properties and does not look for objects inside it. The reader keeps
  // the controls in a list of their own, which the other overload walks. Line numbers are part of
  // the text, so a wrong one fails the comparison like a wrong value.
  out += indent + object.Name + ": " + object.ClassName + " line " + std::to_string(object.Line) +
         "\n";
  for (const auto& property : object.Properties) {
    const PropertyValue& value = property.Value;
    out += indent + "  " + std::to_string(property.Line) + " " + property.Name + " = ";
    // Each kind has its own prefix, so values that look alike stay apart: the name True gives
    // "name True" and the string 'True' gives "string <True>".
    switch (value.Kind) {
      case ValueKind::Integer:
        out += "int " + std::to_string(value.Integer);
        break;
      case ValueKind::Identifier:
        out += "name " + value.Text;
        break;
      case ValueKind::String:
        // The brackets make an empty string and spaces at either end visible in a failed
        // comparison.
        out += "string <" + value.Text + ">";
        break;
      case ValueKind::Set:
        out += "set";
        // Each element brings its own space in front, so an empty set prints as plain "set" with
        // nothing trailing.
        for (const auto& element : value.Elements) out += " " + element;
        break;
    }
    out += "\n";
  }
}

// Puts the form's own properties ahead of all controls, wherever they stood in the text. The order
// within each list is kept, and the closing line number comes last.
std::string Dump(const Definition& definition) {
  std::string out;
  Dump(definition.Form, out, "");
  for (const auto& control : definition.Controls) Dump(control, out, "  ");
  return out + "end line " + std::to_string(definition.EndLine) + "\n";
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // Moves on past what was put in, so the "\n" inside a new "\r\n" is not found again. The pattern
  // must not be empty, or the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Each oddity has a purpose. The blank fourth line must still be counted, the font name is built
// from two quoted pieces around code 32, a space, and Top follows the controls although it belongs
// to the form.
const char* const kFormDefinition = R"(object Form1: TForm1
  Left = 326
  Font.Name = 'MS'#32'Gothic'

  object Button1: TButton
    BorderIcons = [biSystemMenu]
  end
  object Panel1: TPanel
  end
  Top = 4
end
)";

// Top shows up before Button1 here although its line number, 10, is higher: Dump prints the form's
// properties first. The numbers 5 and 8 for the controls are those of their "object" lines.
const char* const kFormDump =
    "Form1: TForm1 line 1\n"
    "  2 Left = int 326\n"
    "  3 Font.Name = string <MS Gothic>\n"
    "  10 Top = int 4\n"
    "  Button1: TButton line 5\n"
    "    6 BorderIcons = set biSystemMenu\n"
    "  Panel1: TPanel line 8\n"
    "end line 11\n";

TEST(FormReaderTest, ReadsTheFormAndItsControlsInFileOrderWithLineNumbers) {
  EXPECT_EQ(Dump(formreader::Read(kFormDefinition, "TEST")), kFormDump);
}

TEST(FormReaderTest, ToleratesCrlfLineEndsAndAByteOrderMark) {
  // The expected text is the same as for plain LF, line numbers included, so CR LF must count as
  // one line end and no CR may stay in a name or a value.
  const std::string crlf = Replace(kFormDefinition, "\n", "\r\n");
  EXPECT_EQ(Dump(formreader::Read(crlf, "TEST")), kFormDump);
  EXPECT_EQ(Dump(formreader::Read("\xEF\xBB\xBF" + crlf, "TEST")), kFormDump);
}

TEST(FormReaderTest, KeywordsIgnoreCaseAndTheLastLineNeedsNoLineEnd) {
  const Definition definition =
      formreader::Read("OBJECT Form1: TForm1\n  object B: TButton\n  End\nEND", "TEST");
  EXPECT_EQ(Dump(definition), "Form1: TForm1 line 1\n  B: TButton line 2\nend line 4\n");
}

// A value has room for every kind at once. Fields that do not belong to Kind are expected to be 0
// or empty, so a case lists them all.
struct ValueCase {
  std::string Text;
  ValueKind Kind;
  int Integer;
  std::string Decoded;  // of an identifier or a string
  std::vector<std::string> Elements;
};

PropertyValue ReadValue(const std::string& text) {
  const Definition definition = formreader::Read("object A: TA\n  P = " + text + "\nend\n", "TEST");
  EXPECT_EQ(definition.Form.Properties.size(), 1u);
  // The checked at() throws if no property was read, where an index would be undefined. The value
  // is returned as a copy because the definition ends with this function.
  return definition.Form.Properties.at(0).Value;
}

TEST(FormReaderTest, DecodesEveryKindOfValue) {
  constexpr auto I = ValueKind::Integer;
  constexpr auto N = ValueKind::Identifier;
  constexpr auto S = ValueKind::String;
  // Leading zeros do not mean octal: 007 is 7. The string with a zero byte is built with an
  // explicit length of 3, since a bare literal would end at that byte. The first surrogate pair
  // works out as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. The run from #127 to #65535 steps over
  // the points where UTF-8 grows from one byte to two, at 128, and from two to three, at 2048.
  const ValueCase cases[] = {
      {"326", I, 326, "", {}},
      {"-12", I, -12, "", {}},
      {"007", I, 7, "", {}},
      {"2147483647", I, 2147483647, "", {}},
      {"-2147483648", I, -2147483647 - 1, "", {}},
      {"True", N, 0, "True", {}},
      {"SHIFTJIS_CHARSET", N, 0, "SHIFTJIS_CHARSET", {}},
      {"[]", ValueKind::Set, 0, "", {}},
      {"[ ]", ValueKind::Set, 0, "", {}},
      {"[biSystemMenu]", ValueKind::Set, 0, "", {"biSystemMenu"}},
      {"[ fsBold ,fsItalic, fsUnderline ]",
       ValueKind::Set,
       0,
       "",
       {"fsBold", "fsItalic", "fsUnderline"}},
      {"'Panel1'", S, 0, "Panel1", {}},
      {"''", S, 0, "", {}},
      {"'It''s'", S, 0, "It's", {}},
      {"''''", S, 0, "'", {}},
      {"'#1 ''+'' [x]'", S, 0, "#1 '+' [x]", {}},
      {"'a'  ", S, 0, "a", {}},
      {"'日本語'", S, 0, "日本語", {}},
      {"#65325#65331' '#12468#12471#12483#12463", S, 0, "ＭＳ ゴシック", {}},
      {"'a'#13#10'b'", S, 0, "a\r\nb", {}},
      {"'x'#0'y'", S, 0, std::string("x\0y", 3), {}},
      // The edges of each UTF-8 length.
      {"#127#128#2047#2048#65535", S, 0, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", {}},
      // Surrogate pairs: U+1F600 and the last code point, U+10FFFF.
      {"#55357#56832", S, 0, "\xF0\x9F\x98\x80", {}},
      {"#56319#57343", S, 0, "\xF4\x8F\xBF\xBF", {}},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // Text that cannot be read raises an error out of this call and ends the whole test; the trace
    // above is meant for values that are read but decoded wrongly.
    const PropertyValue value = ReadValue(c.Text);
    EXPECT_EQ(value.Kind, c.Kind);
    EXPECT_EQ(value.Integer, c.Integer);
    EXPECT_EQ(value.Text, c.Decoded);
    EXPECT_EQ(value.Elements, c.Elements);
  }
}

// The reader refuses each of its own refusals, naming the line and the problem; what only the
// loader refuses, it reads.
TEST(FormReaderTest, RejectsMalformedTextNamingTheLineAndTheProblem) {
  for (const Refusal& refusal : Refusals()) {
    SCOPED_TRACE(refusal.Text);
    const std::string message = RefusalOf([&] { formreader::Read(refusal.Text, "TEST"); });
    EXPECT_EQ(message,
              refusal.By == Refuser::Reader ? RefusalMessage("TEST", refusal) : "no error");
  }
}

// Objects inside objects, Depth deep, each on its own line.
std::string Nested(int depth) {
  // The first object is the form, so depth 2 is a form with one control, the deepest that can be
  // read. The text has twice as many lines as its depth: all the headers, then all the ends.
  std::string text;
  for (int i = 0; i < depth; ++i) text += "object A" + std::to_string(i) + ": TButton\n";
  for (int i = 0; i < depth; ++i) text += "end\n";
  return text;
}

TEST(FormReaderTest, ControlsHoldNoObjects) {
  EXPECT_EQ(Dump(formreader::Read(Nested(2), "TEST")),
            "A0: TButton line 1\n  A1: TButton line 2\nend line 4\n");
  // One level too deep, and far too deep: both stop at the first object inside a control.
  const std::string expected = "TEST, line 3: a TButton cannot hold other controls";
  for (const int depth : {3, 200000}) {
    SCOPED_TRACE(depth);
    EXPECT_EQ(RefusalOf([&] { formreader::Read(Nested(depth), "TEST"); }), expected);
  }
}

}  // namespace
