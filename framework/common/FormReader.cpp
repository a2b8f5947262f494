// The form definition reader: a line-oriented scanner and parser of objects, properties and values.
#include "FormReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "Framework.h"
#include "Utf8.h"

namespace formreader {
namespace {

// Turns the text of a form definition into a tree of one form object, its properties and the
// controls directly on it, without knowing which classes or properties exist. The whole text is
// checked as UTF-8 first, and a single pass then moves one position and one line counter forward.
// Objects are read line by line, with each property value parsed according to its first character.
// The first problem throws, naming the source and the line, so a caller gets either a complete
// definition or none. The line numbers kept in the result let later checks report problems the
// same way.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r'; }
bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsNameChar(char C) { return IsLetter(C) || IsDigit(C); }
char ToLower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

bool IsHighSurrogate(std::uint32_t Code) { return Code >= 0xD800 && Code <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t Code) { return Code >= 0xDC00 && Code <= 0xDFFF; }

// Reads one definition. Every line holds one thing: an "object" header, a property or an "end".
class Reader {
 public:
  Reader(std::string_view Text, const std::string& Source) : text_(Text), source_(Source) {}

  Definition ReadDefinition() {
    const size_t invalid = utf8::FindInvalid(text_);
    if (invalid != std::string_view::npos) {
      const std::string_view before = text_.substr(0, invalid);
      const auto newlines = std::count(before.begin(), before.end(), '\n');
      Fail(source_, 1 + static_cast<int>(newlines), "the text is not valid UTF-8");
    }
    if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
    SkipEmptyLines();
    if (AtEnd()) Fail(source_, 1, "the definition is empty");
    Definition definition;
    definition.EndLine = ReadObject(definition.Form, &definition.Controls);
    SkipEmptyLines();
    if (!AtEnd()) FailHere("text after the final \"end\"");
    return definition;
  }

 private:
  std::string_view text_;
  const std::string& source_;
  size_t pos_ = 0;
  int line_ = 1;
  // SkipEmptyLines moves line_ past trailing empty lines, so a missing "end" is reported at this
  // line instead.
  int last_line_ = 1;  // the last line that held something, for problems found at the end

  [[noreturn]] void FailHere(const std::string& Problem) const { Fail(source_, line_, Problem); }

  bool AtEnd() const { return pos_ == text_.size(); }
  bool At(char C) const { return !AtEnd() && text_[pos_] == C; }
  bool AtLineEnd() const { return AtEnd() || text_[pos_] == '\n'; }

  void SkipBlanks() {
    while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
  }
  void SkipEmptyLines() {
    for (SkipBlanks(); At('\n'); SkipBlanks()) {
      ++pos_;
      ++line_;
    }
  }
  // Finishes a line: only blanks may follow what was read on it.
  void EndLine(const std::string& After) {
    SkipBlanks();
    if (!AtLineEnd()) FailHere("unexpected " + Describe() + " after " + After);
    last_line_ = line_;
    if (!AtEnd()) {
      ++pos_;
      ++line_;
    }
  }

  // What stands at the current place, for messages.
  std::string Describe() const {
    if (AtEnd()) return "the end of the definition";
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '\n') return "the end of the line";
    if (c < 0x20 || c == 0x7F) return "the character code " + std::to_string(c);
    size_t length = 1;
    if (IsNameChar(text_[pos_])) {
      while (pos_ + length < text_.size() && IsNameChar(text_[pos_ + length])) ++length;
    } else if (c >= 0x80) {
      // A whole character; the text has been checked, so it is one.
      std::string_view rest = text_.substr(pos_);
      utf8::TakeCharacter(rest);
      length = text_.size() - pos_ - rest.size();
    }
    return "\"" + std::string(text_.substr(pos_, length)) + "\"";
  }

  std::string_view PeekName() const {
    size_t end = pos_;
    if (end < text_.size() && IsLetter(text_[end]))
      while (end < text_.size() && IsNameChar(text_[end])) ++end;
    return text_.substr(pos_, end - pos_);
  }
  std::string ReadName(const std::string& What) {
    const std::string_view name = PeekName();
    if (name.empty()) FailHere("expected " + What + ", not " + Describe());
    pos_ += name.size();
    return std::string(name);
  }

  // Reads an object from its "object" line to its "end", which ends its properties, and returns
  // the line of that "end". The objects inside it go to Controls; without Controls, there may be
  // none.
  int ReadObject(Object& Read, std::vector<Object>* Controls) {
    Read.Line = line_;
    if (!SameName(PeekName(), "object")) FailHere("expected \"object\", not " + Describe());
    pos_ += std::string_view("object").size();
    SkipBlanks();
    Read.Name = ReadName("the object's name");
    SkipBlanks();
    if (!At(':')) FailHere("expected \":\" after the object's name, not " + Describe());
    ++pos_;
    SkipBlanks();
    Read.ClassName = ReadName("a class name after \":\"");
    EndLine("the class name");
    for (;;) {
      SkipEmptyLines();
      if (AtEnd())
        Fail(source_, last_line_,
             "the definition ends without \"end\" for the object " + Read.Name + " (line " +
                 std::to_string(Read.Line) + ")");
      const std::string_view word = PeekName();
      if (SameName(word, "end")) {
        const int end_line = line_;
        pos_ += word.size();
        EndLine("\"end\"");
        return end_line;
      }
      if (!SameName(word, "object")) {
        Read.Properties.push_back(ReadProperty());
      } else if (Controls == nullptr) {
        FailHere("a " + Read.ClassName + " cannot hold other controls");
      } else {
        ReadObject(Controls->emplace_back(), nullptr);
      }
    }
  }

  Property ReadProperty() {
    Property property;
    property.Line = line_;
    property.Name = ReadName("a property name");
    // A dotted name such as Font.Name is kept as one string. Blanks are skipped only after the
    // loop, so none may stand around the dots.
    while (At('.')) {
      ++pos_;
      property.Name += '.';
      property.Name += ReadName("a name after \".\"");
    }
    SkipBlanks();
    if (!At('=')) FailHere("expected \"=\" after \"" + property.Name + "\", not " + Describe());
    ++pos_;
    SkipBlanks();
    property.Value = ReadValue(property.Name);
    EndLine("the value of \"" + property.Name + "\"");
    return property;
  }

  PropertyValue ReadValue(const std::string& Name) {
    if (AtLineEnd()) FailHere("\"" + Name + "\" has no value");
    const char c = text_[pos_];
    if (c == '\'' || c == '#') return ReadString();
    if (c == '-' || IsDigit(c)) return ReadInteger();
    if (c == '[') return ReadSet();
    if (IsLetter(c)) {
      PropertyValue value;
      value.Kind = ValueKind::Identifier;
      value.Text = ReadName("a name");
      return value;
    }
    FailHere("expected a value for \"" + Name + "\", not " + Describe());
  }

  // Decimal, optionally negative, within the range of int.
  PropertyValue ReadInteger() {
    const size_t start = pos_;
    if (At('-')) ++pos_;
    const size_t digits = pos_;
    while (!AtEnd() && IsDigit(text_[pos_])) ++pos_;
    // Checked before the general test so that 1.5 gets its own message instead of a complaint
    // about text after the value.
    if (pos_ > digits && At('.')) FailHere("floating-point values are not supported");
    // Covers a lone minus sign and digits that run into a name, such as 12ab. The rest of the word
    // is taken in so that the message shows all of it.
    if (pos_ == digits || (!AtEnd() && IsNameChar(text_[pos_]))) {
      while (!AtEnd() && IsNameChar(text_[pos_])) ++pos_;
      FailHere("malformed integer \"" + std::string(text_.substr(start, pos_ - start)) + "\"");
    }
    PropertyValue value;
    const char* const first = text_.data() + start;
    // The minus sign is part of the range converted, so the lowest int is accepted too. The
    // characters are already checked, which leaves overflow as the only failure.
    if (std::from_chars(first, text_.data() + pos_, value.Integer).ec != std::errc())
      FailHere("the integer " + std::string(text_.substr(start, pos_ - start)) +
               " is out of range");
    return value;
  }

  // A run of quoted parts and #codes, decoded from UTF-16 code units and UTF-8 text into UTF-8.
  PropertyValue ReadString() {
    PropertyValue value;
    value.Kind = ValueKind::String;
    std::uint32_t high = 0;  // a high surrogate waiting for its low half
    while (At('\'') || At('#')) {
      if (At('\'')) {
        if (high != 0) FailUnpaired(high);
        ReadQuoted(value.Text);
      } else {
        const std::uint32_t code = ReadCharacterCode();
        if (IsLowSurrogate(code)) {
          if (high == 0) FailUnpaired(code);
          utf8::Append(value.Text, 0x10000 + ((high - 0xD800) << 10) + (code - 0xDC00));
          high = 0;
        } else if (high != 0) {
          FailUnpaired(high);
        } else if (IsHighSurrogate(code)) {
          high = code;
        } else {
          utf8::Append(value.Text, code);
        }
      }
    }
    if (high != 0) FailUnpaired(high);
    return value;
  }

  [[noreturn]] void FailUnpaired(std::uint32_t Code) const {
    FailHere("the string has an unpaired surrogate #" + std::to_string(Code));
  }

  void ReadQuoted(std::string& Out) {
    ++pos_;
    for (;;) {
      if (AtLineEnd()) FailHere("the string is not closed on this line");
      const char c = text_[pos_++];
      if (c != '\'') {
        Out += c;
      } else if (At('\'')) {
        Out += '\'';
        ++pos_;
      } else {
        return;
      }
    }
  }

  // The value is held at 65536 once it passes the limit, so that a long run of digits cannot wrap
  // around to a valid code. At most 65536 * 10 + 9 is computed, which fits in 32 bits.
  std::uint32_t ReadCharacterCode() {
    ++pos_;
    constexpr std::uint32_t kLargest = 0xFFFF;
    std::uint32_t code = 0;
    size_t digits = 0;
    for (; !AtEnd() && IsDigit(text_[pos_]); ++pos_, ++digits)
      code = std::min(code * 10 + static_cast<std::uint32_t>(text_[pos_] - '0'), kLargest + 1);
    if (digits == 0) FailHere("\"#\" needs a decimal character code, not " + Describe());
    if (code > kLargest) FailHere("a character code after \"#\" is out of range (0 to 65535)");
    return code;
  }

  PropertyValue ReadSet() {
    PropertyValue value;
    value.Kind = ValueKind::Set;
    ++pos_;
    SkipBlanks();
    // The empty set is handled here because the loop below demands a name each time round; for the
    // same reason a comma right before the closing bracket fails.
    if (At(']')) {
      ++pos_;
      return value;
    }
    for (;;) {
      SkipBlanks();
      if (AtLineEnd()) FailHere("the set is not closed on this line");
      // Names are kept in the order written, repeats included; whether they are known is not
      // checked here.
      value.Elements.push_back(ReadName("a name in the set"));
      SkipBlanks();
      if (At(']')) {
        ++pos_;
        return value;
      }
      if (AtLineEnd()) FailHere("the set is not closed on this line");
      if (!At(',')) FailHere("expected \",\" or \"]\" in the set, not " + Describe());
      ++pos_;
    }
  }
};

}  // namespace

bool SameName(std::string_view A, std::string_view B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                    [](char Left, char Right) { return ToLower(Left) == ToLower(Right); });
}

void Fail(const std::string& Source, int Line, const std::string& Problem) {
  throw EReadError(Source + ", line " + std::to_string(Line) + ": " + Problem);
}

// The Reader refers to Text and Source without copying them, which is enough because it lives only
// for this call; the definition returned holds its own strings.
Definition Read(std::string_view Text, const std::string& Source) {
  return Reader(Text, Source).ReadDefinition();
}

}  // namespace formreader
