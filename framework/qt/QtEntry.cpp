// The process entry of the Linux program: hands control to the framework's shared entry.
#include <string>

#include "Backend.h"
#include "Descriptors.h"
#include "Runtime.h"
#include "StandardStreams.h"

namespace {

// File descriptors Qt must be able to open to show a window: 7 beyond the standard streams
// with the accessibility bus, as measured (the display connection, event and wake-up
// descriptors, the session bus, and the shared memory of the window's picture, which the X
// server hands over as one). With fewer, the last of those cannot be received and Qt waits for
// it for good, the window black. Twice that leaves room for a Wayland or input-method
// connection and the sound server.
constexpr long kDescriptorsToStart = 16;

}  // namespace

int main() {
  linuxsys::ProtectStandardStreams();
  if (const long free = linuxsys::FreeDescriptors(); free >= 0 && free < kDescriptorsToStart) {
    backend::ReportError(
        "too few file descriptors are left to start: " + std::to_string(kDescriptorsToStart) +
        " are needed, " + std::to_string(free) + " are free under the limit of " +
        std::to_string(linuxsys::DescriptorLimit()) + " (ulimit -n).");
    return 1;
  }
  return common::RunProgram();
}
