// The program's messages to the user: one line each, after the program's own prefix.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace common {

// The line that says Message: the program's prefix (identity::kMessagePrefix, its name and a
// colon), the message with its own line breaks made blanks, and a line break. Every message the
// program writes goes out as such a line.
std::string MessageLine(std::string_view Message);

// Tells the user when the tone's sound changes, on standard error where the process has one:
// once when tones fall silent or one is cut short, saying why, and once when they play again,
// so that the last message is always true. Nothing is said while tones play: a message at every
// stop would be worse than a silent tone. For the system's SoundTone, which may run on a new
// thread each time, one at a time.
class ToneNotices {
 public:
  // After each tone: null where it played, else the sentence that says why it did not, a
  // string that lives as long as the program.
  void After(const char* Trouble);
  // Whether the last tone did not play.
  bool Failing() const { return told_.load() != nullptr; }

 private:
  std::atomic<const char*> told_{nullptr};  // the trouble last told; null while tones play
};

}  // namespace common
