// Reading the text form definition syntax into a tree of objects and their properties.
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
  int Line = 0;     // of its "object" line
  int EndLine = 0;  // of its "end" line
  std::vector<Property> Properties;
  std::vector<Object> Children;  // in file order
};

// The deepest nesting of objects accepted; deeper input is rejected so that reading and
// destroying a tree never recurse without bound.
constexpr int kMaxDepth = 32;

// Names in a definition are compared as the language does: ignoring the case of ASCII letters.
bool SameName(std::string_view A, std::string_view B);

// Throws EReadError with the message "Source, line Line: Problem".
[[noreturn]] void Fail(const std::string& Source, int Line, const std::string& Problem);

// Reads a whole definition: one object, with nothing but blank lines after its "end". The text is
// UTF-8, with or without a byte order mark, with LF or CRLF line ends. Throws EReadError.
Object Read(std::string_view Text, const std::string& Source);

}  // namespace formreader
