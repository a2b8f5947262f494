// UTF-8 by the rules of RFC 3629: one decoder and one encoder for all of the framework.
#include "Utf8.h"

#include <cstdint>

namespace utf8 {

// Text moves only on success; every failure returns with it untouched, which FindInvalid needs to
// locate the bad byte.
std::optional<char32_t> TakeCharacter(std::string_view& Text) {
  if (Text.empty()) return std::nullopt;
  const auto byte = [&Text](std::size_t At) { return static_cast<std::uint8_t>(Text[At]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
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
    return std::nullopt;  // a continuation byte, or a lead byte no shortest form begins with
  }
  // Must come before the loop, which indexes up to length - 1 without a bounds check.
  if (Text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  // Indexed by length, the least code that needs that many bytes. The lead byte alone cannot
  // settle this: E0 80 80 passes above but decodes to 0, and F4 90 80 80 gives 0x110000.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return std::nullopt;
  Text.remove_prefix(length);
  return code;
}

std::size_t FindInvalid(std::string_view Text) {
  std::string_view rest = Text;
  while (!rest.empty()) {
    // rest still starts at the rejected sequence, so the difference in sizes is its byte offset.
    if (!TakeCharacter(rest)) return Text.size() - rest.size();
  }
  return std::string_view::npos;
}

bool IsValid(std::string_view Text) { return FindInvalid(Text) == std::string_view::npos; }

// Code must be at most 0x10FFFF and no surrogate; the branches only choose the length.
void Append(std::string& Out, char32_t Code) {
  const auto byte = [&Out](char32_t Bits) { Out += static_cast<char>(Bits); };
  if (Code < 0x80) {
    byte(Code);
  } else if (Code < 0x800) {
    byte(0xC0 | (Code >> 6));
    byte(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    // For 0x20AC the three bytes are E2, 82 and AC.
    byte(0xE0 | (Code >> 12));
    byte(0x80 | ((Code >> 6) & 0x3F));
    byte(0x80 | (Code & 0x3F));
  } else {
    byte(0xF0 | (Code >> 18));
    byte(0x80 | ((Code >> 12) & 0x3F));
    byte(0x80 | ((Code >> 6) & 0x3F));
    byte(0x80 | (Code & 0x3F));
  }
}

}  // namespace utf8
