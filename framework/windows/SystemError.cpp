// The system's reason for a failed Windows call, from its message table (FormatMessageW).
#include "SystemError.h"

#include <charconv>
#include <iterator>

namespace windows {

std::string SystemReason(DWORD Error) {
  if (Error == 0) return {};
  wchar_t* text = nullptr;
  // The table's line breaks are dropped (MAX_WIDTH_MASK), and its %1 and the like are left as
  // they are, since there are no arguments to put in.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                nullptr, Error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // Whatever the table holds, the message stays one line, and the caller ends the sentence
  // (Japanese messages end in an ideographic full stop).
  for (DWORD i = 0; i < length; ++i)
    if (text[i] < L' ') text[i] = L' ';
  while (length > 0 &&
         (text[length - 1] == L' ' || text[length - 1] == L'.' || text[length - 1] == L'\x3002'))
    --length;
  std::string reason;
  if (length > 0) {
    const int size = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    reason.resize(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, text, size, reason.data(), bytes, nullptr, nullptr);
  } else {
    // DWORD is as wide as unsigned here.
    char digits[16];
    char* end = std::to_chars(digits, std::end(digits), static_cast<unsigned>(Error)).ptr;
    reason.assign("error ").append(digits, end);
  }
  LocalFree(text);
  return reason;
}

std::string WithSystemReason(std::string_view Sentence, DWORD Error) {
  std::string reason = SystemReason(Error);
  if (reason.empty()) return std::string(Sentence);
  const bool full_stop = !Sentence.empty() && Sentence.back() == '.';
  if (full_stop) Sentence.remove_suffix(1);
  reason.insert(0, ": ").insert(0, Sentence);
  if (full_stop) reason += '.';
  return reason;
}

}  // namespace windows
