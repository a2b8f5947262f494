// The program's message lines, and what the user is told of the tone.
#include "Messages.h"

#include <cstdio>
#include <cstring>

#include "Identity.h"

namespace backend {

std::string MessageLine(std::string_view Message) {
  std::string line = identity::kMessagePrefix;
  line += Message;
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

}  // namespace backend
