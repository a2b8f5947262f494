// Tests of the form definition reader: the tree it builds, the values it decodes, its messages.
#include "FormReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework.h"

namespace {

using formreader::Definition;
using formreader::Object;
using formreader::PropertyValue;
using formreader::ValueKind;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// The definition as text, one line per object or property, so that whole definitions compare
// at once.
void Dump(const Object& object, std::string& out, const std::string& indent) {
  out += indent + object.Name + ": " + object.ClassName + " line " + std::to_string(object.Line) +
         "\n";
  for (const auto& property : object.Properties) {
    const PropertyValue& value = property.Value;
    out += indent + "  " + std::to_string(property.Line) + " " + property.Name + " = ";
    switch (value.Kind) {
      case ValueKind::Integer:
        out += "int " + std::to_string(value.Integer);
        break;
      case ValueKind::Identifier:
        out += "name " + value.Text;
        break;
      case ValueKind::String:
        out += "string <" + value.Text + ">";
        break;
      case ValueKind::Set:
        out += "set";
        for (const auto& element : value.Elements) out += " " + element;
        break;
    }
    out += "\n";
  }
}

std::string Dump(const Definition& definition) {
  std::string out;
  Dump(definition.Form, out, "");
  for (const auto& control : definition.Controls) Dump(control, out, "  ");
  return out + "end line " + std::to_string(definition.EndLine) + "\n";
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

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
  const std::string crlf = Replace(kFormDefinition, "\n", "\r\n");
  EXPECT_EQ(Dump(formreader::Read(crlf, "TEST")), kFormDump);
  EXPECT_EQ(Dump(formreader::Read("\xEF\xBB\xBF" + crlf, "TEST")), kFormDump);
}

TEST(FormReaderTest, KeywordsIgnoreCaseAndTheLastLineNeedsNoLineEnd) {
  const Definition definition =
      formreader::Read("OBJECT Form1: TForm1\n  object B: TButton\n  End\nEND", "TEST");
  EXPECT_EQ(Dump(definition), "Form1: TForm1 line 1\n  B: TButton line 2\nend line 4\n");
}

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
  return definition.Form.Properties.at(0).Value;
}

TEST(FormReaderTest, DecodesEveryKindOfValue) {
  constexpr auto I = ValueKind::Integer;
  constexpr auto N = ValueKind::Identifier;
  constexpr auto S = ValueKind::String;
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
    const PropertyValue value = ReadValue(c.Text);
    EXPECT_EQ(value.Kind, c.Kind);
    EXPECT_EQ(value.Integer, c.Integer);
    EXPECT_EQ(value.Text, c.Decoded);
    EXPECT_EQ(value.Elements, c.Elements);
  }
}

struct MalformedCase {
  std::string Text;
  int Line;
  std::string Problem;
};

std::string ReadError(const std::string& text) {
  try {
    formreader::Read(text, "TEST");
  } catch (const EReadError& e) {
    return e.what();
  }
  return "no error";
}

// The start of a definition, with its header on line 1; the case's text begins on line 2.
std::string Object1(const std::string& lines) { return "object A: TA\n" + lines; }

TEST(FormReaderTest, RejectsMalformedTextNamingTheLineAndTheProblem) {
  const MalformedCase cases[] = {
      {"", 1, "the definition is empty"},
      {"\n  \r\n", 1, "the definition is empty"},
      {"thing A: TA\nend\n", 1, "expected \"object\", not \"thing\""},
      {"\n\nobject A\nend\n", 3, "expected \":\" after the object's name, not the end of the line"},
      {"object : TA\nend\n", 1, "expected the object's name, not \":\""},
      {"object A: \nend\n", 1, "expected a class name"},
      {"object A: TA [0]\nend\n", 1, "unexpected \"[\" after the class name"},
      {Object1("  Left = 1\n"), 2, "the definition ends without \"end\" for the object A (line 1)"},
      {Object1("  object B: TB\n  end\n\n"), 3, "ends without \"end\" for the object A"},
      {Object1("  object B: TB\n    Left = 1\nend\n"), 4, "ends without \"end\" for the object A"},
      {Object1("end\nend\n"), 3, "text after the final \"end\""},
      {Object1("end\n\n  x\n"), 4, "text after the final \"end\""},
      {Object1("end x\n"), 2, "unexpected \"x\" after \"end\""},
      {Object1("  Left 1\nend\n"), 2, "expected \"=\" after \"Left\", not \"1\""},
      {Object1("  Font. = 1\nend\n"), 2, "expected a name after \".\", not \" \""},
      {Object1("  = 1\nend\n"), 2, "expected a property name, not \"=\""},
      {Object1("  Left =\nend\n"), 2, "\"Left\" has no value"},
      {Object1("  Left = 1 2\nend\n"), 2, "unexpected \"2\" after the value of \"Left\""},
      // A character outside ASCII is named whole, whatever its length.
      {Object1("  Left = 1 \xE3\x81\x82\xE3\x81\x84\nend\n"), 2,
       "unexpected \"\xE3\x81\x82\" after the value of \"Left\""},
      {Object1("  Left = 1 \xF0\x9F\x98\x80\nend\n"), 2,
       "unexpected \"\xF0\x9F\x98\x80\" after the value of \"Left\""},
      {Object1("  Left = 1.5\nend\n"), 2, "floating-point values are not supported"},
      {Object1("  Left = 12ab\nend\n"), 2, "malformed integer \"12ab\""},
      // Hexadecimal integers are not part of the syntax.
      {Object1("  Left = $1F\nend\n"), 2, "expected a value for \"Left\", not \"$\""},
      {Object1("  Left = -$10\nend\n"), 2, "malformed integer \"-\""},
      {Object1("  Left = - 1\nend\n"), 2, "malformed integer \"-\""},
      {Object1("  Left = 2147483648\nend\n"), 2, "the integer 2147483648 is out of range"},
      {Object1("  Left = -2147483649\nend\n"), 2, "the integer -2147483649 is out of range"},
      {Object1("  Left = " + std::string(400, '9') + "\nend\n"), 2, "is out of range"},
      {Object1("  Caption = 'abc\nend\n"), 2, "the string is not closed on this line"},
      {Object1("  Caption = 'it''\nend\n"), 2, "the string is not closed on this line"},
      {Object1("  Caption = #\nend\n"), 2, "\"#\" needs a decimal character code"},
      {Object1("  Caption = #$41\nend\n"), 2, "\"#\" needs a decimal character code, not \"$\""},
      {Object1("  Caption = #65536\nend\n"), 2, "out of range (0 to 65535)"},
      {Object1("  Caption = #99999999999999999999\nend\n"), 2, "out of range (0 to 65535)"},
      {Object1("  Caption = #56832\nend\n"), 2, "unpaired surrogate #56832"},
      {Object1("  Caption = #55357\nend\n"), 2, "unpaired surrogate #55357"},
      {Object1("  Caption = #55357'x'\nend\n"), 2, "unpaired surrogate #55357"},
      {Object1("  Caption = #55357#65\nend\n"), 2, "unpaired surrogate #55357"},
      {Object1("  Caption = #55357#55357\nend\n"), 2, "unpaired surrogate #55357"},
      {Object1("  Caption = 'a' 'b'\nend\n"), 2, "unexpected \"'\" after the value of \"Caption\""},
      // Nor are strings continued with "+", on the same line or the next.
      {Object1("  Caption = 'a' + 'b'\nend\n"), 2,
       "unexpected \"+\" after the value of \"Caption\""},
      {Object1("  Caption = 'a' +\n    'b'\nend\n"), 2,
       "unexpected \"+\" after the value of \"Caption\""},
      {Object1("  Left = 1 +\nend\n"), 2, "unexpected \"+\" after the value of \"Left\""},
      {Object1("  Data = {0102}\nend\n"), 2, "expected a value for \"Data\", not \"{\""},
      {Object1("  Lines.Strings = ('a')\nend\n"), 2,
       "expected a value for \"Lines.Strings\", not \"(\""},
      {Object1("  Left = @\nend\n"), 2, "expected a value for \"Left\", not \"@\""},
      {Object1("  BorderIcons = [biSystemMenu\nend\n"), 2, "the set is not closed on this line"},
      {Object1("  BorderIcons = [biSystemMenu,\nend\n"), 2, "the set is not closed on this line"},
      {Object1("  BorderIcons = [a b]\nend\n"), 2, "expected \",\" or \"]\" in the set, not \"b\""},
      {Object1("  BorderIcons = [a,]\nend\n"), 2, "expected a name in the set, not \"]\""},
      {Object1("  BorderIcons = [1]\nend\n"), 2, "expected a name in the set, not \"1\""},
      {Object1("  Left = 1\n  \x01\nend\n"), 3,
       "expected a property name, not the character code 1"},
      {Object1("  ー = 1\nend\n"), 2, "expected a property name, not \"ー\""},
      {Object1("  // a comment\nend\n"), 2, "expected a property name, not \"/\""},
      {Object1("  Caption = 'ok'\n  Caption = '\xFF'\nend\n"), 3, "the text is not valid UTF-8"},
      {Object1("  Caption = '\xC0\xAF'\nend\n"), 2, "not valid UTF-8"},          // overlong
      {Object1("  Caption = '\xED\xA0\x80'\nend\n"), 2, "not valid UTF-8"},      // a surrogate
      {Object1("  Caption = '\xF4\x90\x80\x80'\nend\n"), 2, "not valid UTF-8"},  // past U+10FFFF
      {Object1("  Caption = '\xE3\x81'"), 2, "not valid UTF-8"},                 // cut short
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::string message = ReadError(c.Text);
    EXPECT_THAT(message, StartsWith("TEST, line " + std::to_string(c.Line) + ": "));
    EXPECT_THAT(message, HasSubstr(c.Problem));
  }
}

// Objects inside objects, Depth deep, each on its own line.
std::string Nested(int depth) {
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
  EXPECT_EQ(ReadError(Nested(3)), expected);
  EXPECT_EQ(ReadError(Nested(200000)), expected);
}

}  // namespace
