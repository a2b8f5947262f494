// The contract between the shared framework code and a platform back end.
//
// Each back end (one folder, chosen by CMake) implements every function declared here. Peers
// are the native windows behind controls: the shared code creates them when a form is shown,
// children in tab order, and tells them to Sync whenever a property changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Framework.h"

namespace backend {

class ControlPeer {
 public:
  ControlPeer() = default;
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;
  virtual ~ControlPeer() = default;

  virtual void* Handle() const = 0;
  // Takes the control's current properties (bounds, caption, colour, font).
  virtual void Sync() = 0;
  // Paints the control on the screen now.
  virtual void Repaint() = 0;
};

class FormPeer : public ControlPeer {
 public:
  // Places the form by its Position, shows and activates it.
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// Factories: one file in each back end holds them. A child's parent already has its peer.
std::unique_ptr<FormPeer> NewFormPeer(TForm& Form);
std::unique_ptr<ControlPeer> NewButtonPeer(TButton& Button);
std::unique_ptr<ControlPeer> NewPanelPeer(TPanel& Panel);

// Connects to the display; throws EPlatformError with one clear sentence where it cannot.
void InitializePlatform();
// Runs the message loop until QuitMessageLoop is called.
void RunMessageLoop();
void QuitMessageLoop();
// Releases what InitializePlatform took; the forms are gone by then.
void FinalizePlatform();

// Shows a message that the program cannot go on, or that an event handler failed.
void ReportError(const std::string& Message);

// The executable's name without folder or extension.
std::string ExecutableTitle();

// The user's format settings as the platform holds them now.
TFormatSettings UserFormatSettings();

// The bytes of a resource carried by the executable, or an empty view where there is none.
std::string_view FindResourceData(std::string_view Name);

}  // namespace backend

namespace backend {

// Runs an action for the platform's event handling: nothing it throws gets past, a failure is
// reported and the program goes on.
void Guarded(const std::function<void()>& Action) noexcept;

// The terminate handler: reports an exception that nothing caught in one line, then ends the
// process with an error code. RunProgram installs it.
[[noreturn]] void ReportTermination() noexcept;

// The shared process entry: connects to the platform, runs the program's main block, tears the
// application down. Returns the process's exit code. The back end's main function calls it.
int RunProgram() noexcept;

}  // namespace backend
