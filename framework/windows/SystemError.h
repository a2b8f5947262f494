// The system's own words for why a Windows call failed, for the messages that tell the user.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace windows {

// What the system says of Error (a GetLastError code), in the user's language, as one line
// without its final full stop: "Invalid window handle". "error <number>" where the system has
// no text for it, and empty for 0 (no error recorded).
std::string SystemReason(DWORD Error);

// Sentence with the reason for Error added: "A panel could not be created." becomes "A panel
// could not be created: Invalid window handle.". The sentence as it is where Error is 0.
std::string WithSystemReason(std::string_view Sentence, DWORD Error);

}  // namespace windows
