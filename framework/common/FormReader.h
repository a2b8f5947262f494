// Reading the text form definition syntax: a form's object and its controls' objects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formreader {

enum class ValueKind { Integer, Identifier, String, Set };

struct PropertyValue {
  ValueKind Kind = ValueKind::Integer;
  int Integer = 0;
  std::string Text;                   // the identifier, or the string decoded to UTF-8
  std::vector<std::string> Elements;  // the identifiers of a set
};

struct Property {
  std::string Name;  // dotted for the settings of a part, as in "Font.Name"
  PropertyValue Value;
  int Line = 0;
};

struct Object {
  std::string Name;
  std::string ClassName;
  int Line = 0;  // of its "object" line
  std::vector<Property> Properties;
};

// A form with its controls, in file order. Controls hold no objects of their own, so the
// definition nests two levels at most.
struct Definition {
  Object Form;
  std::vector<Object> Controls;
  int EndLine = 0;  // of the form's "end" line
};

// Names in a definition are compared as the language does: ignoring the case of ASCII letters.
bool SameName(std::string_view A, std::string_view B);

// Throws EReadError with the message "Source, line Line: Problem".
[[noreturn]] void Fail(const std::string& Source, int Line, const std::string& Problem);

// Reads a whole definition: one form's object, with nothing but blank lines after its "end".
// The text is UTF-8, with or without a byte order mark, with LF or CRLF line ends.
// Throws EReadError.
Definition Read(std::string_view Text, const std::string& Source);

}  // namespace formreader
