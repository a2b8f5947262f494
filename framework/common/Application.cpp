// The application object, its message loop, the guard around event handling, and the last
// resort for what nothing caught.
#include <cstdlib>
#include <exception>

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

namespace common {

void Guarded(const std::function<void()>& Action) noexcept {
  try {
    Action();
  } catch (const std::exception& e) {
    backend::ReportError(e.what());
  } catch (...) {
    backend::ReportError("An unknown error occurred.");
  }
}

void ReportTermination() noexcept {
  // Every handler of the framework catches what it calls; this is the last net, for an
  // exception thrown through a boundary that lets none pass.
  try {
    std::string message = "An internal error stopped the program.";
    try {
      if (const std::exception_ptr escaped = std::current_exception())
        std::rethrow_exception(escaped);
    } catch (const std::exception& e) {
      message = std::string("An unexpected error stopped the program: ") + e.what();
    } catch (...) {
      message = "An unknown error stopped the program.";
    }
    backend::ReportError(message);
  } catch (...) {
    // Nothing more can be said.
  }
  std::_Exit(EXIT_FAILURE);
}

}  // namespace common
