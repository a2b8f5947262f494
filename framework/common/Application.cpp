// The application object, its message loop, and the process entry shared by the back ends.
#include "Backend.h"
#include "Framework.h"

TApplication* Application = nullptr;
TFormatSettings FormatSettings;

TApplication::TApplication() : TComponent(nullptr), Title(backend::ExecutableTitle()) {
  if (Application == nullptr) Application = this;
}

TApplication::~TApplication() {
  DestroyComponents();
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  // The process entry has already connected to the platform and read the format settings.
}

void TApplication::Run() {
  if (main_form_ == nullptr) return;
  main_form_->Show();
  backend::RunMessageLoop();
}

void TApplication::Terminate() { backend::QuitMessageLoop(); }

void TApplication::HandleException(const std::exception& E) { backend::ReportError(E.what()); }

namespace backend {

void Guarded(const std::function<void()>& Action) noexcept {
  try {
    Action();
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("An unknown error occurred.");
  }
}

int RunProgram() noexcept {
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
