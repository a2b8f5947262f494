// The program's message lines, and what the user is told of the tone.
#include "Messages.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Identity.h"

namespace common {

std::string MessageLine(std::string_view Message) {
  // What a message quotes (Qt's words, the system's) may hold line breaks of its own: each
  // becomes a blank, and those at its end go, so that the message stays one line.
  while (!Message.empty() && (Message.back() == '\n' || Message.back() == '\r'))
    Message.remove_suffix(1);
  std::string line = identity::kMessagePrefix;
  for (std::size_t at = 0; at < Message.size(); ++at) {
    const char c = Message[at];
    if (c == '\r' && at + 1 < Message.size() && Message[at + 1] == '\n') continue;
    line += c == '\n' || c == '\r' ? ' ' : c;
  }
  line += '\n';
  return line;
}

void ToneNotices::After(const char* Trouble) {
  const char* const told = told_.exchange(Trouble);
  if (told == Trouble || (told != nullptr && Trouble != nullptr && std::strcmp(told, Trouble) == 0))
    return;
  // A process without a standard error (a Windows program started from its icon) has the
  // stream closed, and the line goes nowhere.
  (void)std::fputs(MessageLine(Trouble != nullptr ? Trouble : "tones play again.").c_str(), stderr);
  (void)std::fflush(stderr);
}

}  // namespace common
