// Keeps an absurd decimal separator of the locale data off the display.
#include "DecimalSeparator.h"

#include <cstdint>
#include <optional>

namespace backend {
namespace {

// Decodes one UTF-8 character at the front of Text and drops it; nothing where the bytes are
// not the shortest form of a code point.
std::optional<char32_t> TakeCharacter(std::string_view& Text) {
  const auto byte = [&Text](size_t At) { return static_cast<std::uint8_t>(Text[At]); };
  const std::uint8_t lead = byte(0);
  size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    length = 1;
    code = lead;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  if (Text.size() < length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return std::nullopt;
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return std::nullopt;
  Text.remove_prefix(length);
  return code;
}

// Control characters, white space and the invisible formatting characters show nothing a
// reader could take for a separator.
bool Visible(char32_t Code) {
  if (Code <= 0x20 || (Code >= 0x7F && Code <= 0xA0)) return false;
  if (Code == 0xAD || Code == 0x1680 || Code == 0x180E || Code == 0x3000 || Code == 0xFEFF)
    return false;
  if (Code >= 0x2000 && Code <= 0x200F) return false;  // spaces, zero widths, direction marks
  if (Code >= 0x2028 && Code <= 0x202F) return false;  // line breaks, embeddings, narrow space
  if (Code >= 0x205F && Code <= 0x206F) return false;  // medium space, invisible operators
  return true;
}

}  // namespace

std::string ShowableDecimalSeparator(std::string_view Separator) {
  std::string_view rest = Separator;
  int characters = 0;
  while (!rest.empty()) {
    const std::optional<char32_t> code = TakeCharacter(rest);
    if (!code || !Visible(*code) || ++characters > kLongestDecimalSeparator) return ".";
  }
  return characters == 0 ? "." : std::string(Separator);
}

bool IsValidUtf8(std::string_view Text) {
  while (!Text.empty()) {
    if (!TakeCharacter(Text)) return false;
  }
  return true;
}

}  // namespace backend
