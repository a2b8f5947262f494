// UTF-8 decoding and encoding, for the form reader and the locale data's checks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

// Decodes the character at the front of Text and drops it from Text. Gives nothing, and leaves
// Text as it was, where the bytes there are not the shortest form of a code point: overlong
// forms, surrogates, codes past U+10FFFF, stray continuation bytes and cut sequences are none.
std::optional<char32_t> TakeCharacter(std::string_view& Text);

// The offset of the first byte that breaks UTF-8 in Text, or std::string_view::npos.
std::size_t FindInvalid(std::string_view Text);

// Whether Text is UTF-8 throughout, each character in its shortest form.
bool IsValid(std::string_view Text);

// Appends Code, a code point (not a surrogate), to Out in UTF-8.
void Append(std::string& Out, char32_t Code);

}  // namespace utf8
