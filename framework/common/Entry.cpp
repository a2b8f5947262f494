// The process entry shared by the back ends: platform up, the program's main block, teardown.
#include <exception>

#include "Backend.h"
#include "Framework.h"
#include "Runtime.h"

namespace common {

int RunProgram() noexcept {
  std::set_terminate(ReportTermination);
  int exit_code = 0;
  try {
    backend::InitializePlatform();
    FormatSettings = backend::UserFormatSettings();
    {
      TApplication application;
      ProgramMain();
      // Leaving this block tears the application down: its forms and, through ownership,
      // everything they own.
    }
  } catch (const std::exception& e) {
    backend::ReportError(e.what());
    exit_code = 1;
  } catch (...) {
    backend::ReportError("An unknown error stopped the program.");
    exit_code = 1;
  }
  backend::FinalizePlatform();
  return exit_code;
}

}  // namespace common
