// The process entry shared by the back ends: platform up, the program's main block, teardown.
#include <exception>

#include "Backend.h"
#include "Framework.h"
#include "Runtime.h"

namespace backend {

int RunProgram() noexcept {
  std::set_terminate(ReportTermination);
  int exit_code = 0;
  try {
    InitializePlatform();
    FormatSettings = UserFormatSettings();
    {
      TApplication application;
      ProgramMain();
      // Leaving this block tears the application down: its forms and, through ownership,
      // everything they own.
    }
  } catch (const std::exception& e) {
    ReportError(e.what());
    exit_code = 1;
  } catch (...) {
    ReportError("An unknown error stopped the program.");
    exit_code = 1;
  }
  FinalizePlatform();
  return exit_code;
}

}  // namespace backend
