// What the shared framework code offers the back ends: the guard around event handling and the
// process entry. The back ends call these; they do not implement them.
#pragma once

#include <functional>

namespace common {

// Runs an action for the platform's event handling: nothing it throws gets past, a failure is
// reported and the program goes on.
void Guarded(const std::function<void()>& Action) noexcept;

// The terminate handler: reports an exception that nothing caught in one line, then ends the
// process with an error code. RunProgram installs it.
[[noreturn]] void ReportTermination() noexcept;

// The shared process entry: connects to the platform, runs the program's main block, tears the
// application down. Returns the process's exit code. The back end's main function calls it.
int RunProgram() noexcept;

}  // namespace common
