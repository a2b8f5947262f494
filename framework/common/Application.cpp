// The application object, its message loop, and the guard around event handling.
#include "Backend.h"
#include "Framework.h"
#include "Runtime.h"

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

}  // namespace backend
