// One handler for each kind of exception a handler can throw, shared by the tests of what
// catches them (the event guard) and of what nothing caught (the terminate handler).
#pragma once

#include <stdexcept>

#include "Framework.h"

struct Thrower {
  const char* Name;
  void (*Throw)();
  const char* What;  // the message it carries; nullptr for a throw that carries none
};

inline constexpr Thrower kThrowers[] = {
    {"StandardError", [] { throw std::runtime_error("the disk is full"); }, "the disk is full"},
    {"FrameworkError", [] { throw EReadError("TFORM1, line 3: bad"); }, "TFORM1, line 3: bad"},
    {"AnythingElse", [] { throw 42; }, nullptr},
};
