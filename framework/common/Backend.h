// The contract between the shared framework code and a toolkit back end.
//
// A toolkit back end (one folder, chosen by CMake's STOPWATCH_BACKEND) provides what is declared
// here and nothing else: the control peers and their factories, and the platform's session. The
// counter and the tone are the operating system's, not the toolkit's: see System.h. Where the
// system alone can answer a function of the session for every toolkit on it, the system's folder
// provides it instead: on Linux, framework/linux/ gives ExecutableTitle, FindResourceData and
// RegisterResource. What the shared code offers back ends in return (the event guard, the
// process entry, in namespace common) is in Runtime.h; the program's names are in the
// generated Identity.h.
//
// Peers are the native windows behind controls: the shared code creates them when a form is
// shown, children in tab order, and tells them to Sync whenever a property changes. What a
// form's frame and a panel look like is decided in Appearance.h, and what screen readers hear of
// a panel's caption in Announcement.h; a peer carries out just that.
#pragma once

#include <functional>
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
  // Takes the control's current properties (bounds, caption, colour, font, and a panel's
  // bevels and alignment), and has the control drawn anew with them.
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

// Factories. A child's parent already has its peer.
std::unique_ptr<FormPeer> NewFormPeer(TForm& Form);
std::unique_ptr<ControlPeer> NewButtonPeer(TButton& Button);
std::unique_ptr<ControlPeer> NewPanelPeer(TPanel& Panel);

// Menus, keys and the clipboard. A form's peer opens the context menu that menus::MenuFor gives
// for the user's request (right click on a control, the Menu key or Shift+F10 in the form): it
// runs the menu's DoPopup, shows its items as they are then, and runs the chosen item's Click,
// each through the back end's gate; the native menu is made at each request. It shows the
// keys of Framework.h's TKeyEvent to keys::Preview before the control with the focus gets them,
// and keeps one that the preview takes from it.

// How often and how far apart PutClipboardText tries a clipboard it cannot open.
inline constexpr int kClipboardAttempts = 5;
inline constexpr unsigned kClipboardRetryMs = 20;
// Puts Text (UTF-8) on the system's clipboard as plain text, and on X11 in the primary selection
// too; false where the clipboard could not be had after kClipboardAttempts tries. What the back
// end needs for it is made at the first call.
bool PutClipboardText(const std::string& Text);

// The platform's session.

// Begins the session: connects to the display and makes the back end's state; throws
// EPlatformError with one clear sentence where it cannot, and where a platform already lives
// (which it leaves as it is).
void InitializePlatform();
// Runs the message loop until QuitMessageLoop is called.
void RunMessageLoop();
void QuitMessageLoop();
// Runs Work, which takes long (the tone), and returns when it has ended, holding the program
// meanwhile: no framework code runs for what happens during the hold. User input, close requests
// and timers that would run it wait and are handled after it: what the back end kept while the
// toolkit held the user's input (screen readers' actions, the system's messages) first, in the
// order it came, then the user's input, the user's close among it, in the order it was made (a
// close from elsewhere no earlier than the input made before it). A back end that can runs Work on
// a thread of its own and goes on painting the window and answering screen readers during the hold;
// Work must then touch nothing but itself. Not called re-entrantly.
void HoldWhile(const std::function<void()>& Work);
// Releases what InitializePlatform took, all of it, so that a platform made again in the same
// process starts as the first did; the forms are gone by then. Also after an InitializePlatform
// that failed part-way, and where none lives.
void FinalizePlatform();

// Shows a message that the program cannot go on, or that an event handler failed.
void ReportError(const std::string& Message);

// The executable's name without folder or extension.
std::string ExecutableTitle();

// The user's format settings as the platform holds them now.
TFormatSettings UserFormatSettings();

// The bytes of a resource carried by the executable, or an empty view where there is none.
std::string_view FindResourceData(std::string_view Name);

// Adds a resource to those FindResourceData finds. Only for back ends whose executables carry
// no resources of their own: the code that CMake's embed_resources() generates calls it for
// each embedded file before main runs. A back end that reads the executable's own resources
// (Win32) leaves it out.
void RegisterResource(std::string_view Name, std::string_view Data);

}  // namespace backend
