// Reads back what a back end shows for a form or a control: the title bar's boxes, sizes and
// places on the screen, the pixels drawn, the font, the focus, whether a window is shown; and
// acts on it as the user or the user's theme would. One implementation per back end.
//
// Sizes, places and pictures are in the screen's own pixels, which at a display scale are more
// than the form definition's: the definition's values times PixelsPerInch / 96.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Framework.h"

namespace peer_probe {

struct Boxes {
  bool SystemMenu = false;
  bool Minimize = false;
  bool Maximize = false;
  bool operator==(const Boxes&) const = default;
};

struct Size {
  int Width = 0, Height = 0;
  bool operator==(const Size&) const = default;
};

struct Point {
  int X = 0, Y = 0;
  bool operator==(const Point&) const = default;
};

// A control's place in its parent's client area and its size.
struct Bounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const Bounds&) const = default;
};

// The pixels of a control as on the screen, 0xRRGGBB, row by row.
struct Picture {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int X, int Y) const {
    return Pixels.at(static_cast<size_t>(Y) * static_cast<size_t>(Width) + static_cast<size_t>(X));
  }
  bool operator==(const Picture&) const = default;
};

// The boxes the form's title bar shows.
Boxes FrameBoxes(const TForm& Form);
Size ClientSize(const TForm& Form);
// The outer window, its frame included, and where its top-left corner is on the screen.
Size OuterSize(const TForm& Form);
Point Place(const TForm& Form);
Size PrimaryScreen();
Bounds PlaceInParent(const TControl& Control);
// The title bar's text, and a control's text as automation and screen readers read it, in UTF-8.
std::string Title(const TForm& Form);
std::string Text(const TControl& Control);
// Draws the control on the screen now and reads it back.
Picture Capture(const TControl& Control);
// Lets the back end take what is pending, as its loop would, and reads the control back from
// the screen. Unlike Capture it draws nothing afresh: a change the back end did not have drawn
// is not on the screen yet, and this shows it as it was.
Picture OnScreen(const TControl& Control);
// The resolution the form is shown at: 96 where one design pixel is one screen pixel.
int PixelsPerInch(const TForm& Form);
// The character height of the font the control draws with: the cell height less the room
// above the characters that the face leaves for accents.
int FontHeight(const TControl& Control);
bool FontIsBold(const TControl& Control);
// The styles besides the weight of the font the control draws with, as the face the system
// chose for it has them: fsItalic, fsUnderline and fsStrikeOut.
TFontStyles FontStyles(const TControl& Control);
// How far a blank moves what follows it in the font the control draws with.
int BlankWidth(const TControl& Control);

// The native window of the form that has the keyboard focus, or null.
void* FocusedHandle(const TForm& Form);
// Presses and releases Tab on the focused control, as the keyboard would, and lets the back end
// handle it.
void PressTab(const TForm& Form);
// Asks the form to close, as its close box does.
void RequestClose(const TForm& Form);
// Asks the form to close, as its close box does, while the back end's message loop runs, and
// says whether that ended the loop; a loop it does not end is ended after 20 seconds.
bool ClosingEndsTheLoop(const TForm& Form);
// Whether the control's native window is on the screen.
bool IsShown(const TControl& Control);
// Whether the form's window is kept above other windows, as the window system was told.
bool KeptOnTop(const TForm& Form);

// An item of a menu as a screen reader reads it: its caption ('&' before the access key), its
// check mark and whether it can be chosen.
struct MenuEntry {
  std::string Caption;
  bool Checked = false, Enabled = false;
  bool operator==(const MenuEntry&) const = default;
};
// How a test's failure shows an entry.
inline void PrintTo(const MenuEntry& Entry, std::ostream* Out) {
  *Out << '"' << Entry.Caption << '"' << (Entry.Checked ? " checked" : "")
       << (Entry.Enabled ? "" : " greyed");
}
// Opens the form's window menu from the keyboard (Alt+Space) and reads the items it shows after
// the window system's own, then closes it; nothing where the back end leaves that menu to the
// window manager, with items of its own. Empty where the menu did not open.
std::optional<std::vector<MenuEntry>> WindowMenuItems(const TForm& Form);
// Opens the form's window menu from the keyboard, chooses the item at Index of those after the
// window system's own, and lets the back end handle the choice.
void ChooseWindowMenuItem(const TForm& Form, int Index);

// The name a screen reader reads for the control now, in UTF-8.
std::string AccessibleName(const TControl& Control);
// Runs Action and gives the texts announced to screen readers meanwhile by the controls the
// form's window holds when it starts, in order: what a reader would speak of them, wherever its
// focus is.
std::vector<std::string> AnnouncedDuring(const TForm& Form, const std::function<void()>& Action);

// What comes to a form while the back end holds the program (Backend.h's HoldWhile). Each is
// queued for the back end, which takes it when its loop next turns:
//  - input as the user makes it, through the window system: Tab pressed and released on the
//    focused control, a click of the left mouse button in the middle of a control, and the
//    user's close as the window system brings it (Alt+F4 on Windows, the window manager's
//    request elsewhere);
//  - what reaches a form from outside without being user input: a screen reader's press of a
//    button, and a request to close the form from elsewhere (the task bar's Close on Windows;
//    elsewhere the window manager brings it as it brings the user's).
void QueueUserTab(const TForm& Form);
void QueueUserClick(const TControl& Control);
void QueueAccessiblePress(const TControl& Button);
void QueueCloseRequest(const TForm& Form);
void QueueCloseFromElsewhere(const TForm& Form);
// Lets the back end's loop take what is queued, and what that queues in turn.
void HandleQueued();
// From another thread, while the back end holds the program: waits until its loop has taken
// what was queued for the form before, as far as the loop takes anything during the hold (a
// screen reader's press as far as the click it makes); false where that takes over TimeoutMs.
bool AwaitTaken(const TForm& Form, int TimeoutMs);
// A screen reader's question for the control's text, put as a reader in another process puts
// it, for the control's thread to answer: the text, or nothing where that thread gives no answer
// within TimeoutMs. Callable from any thread.
std::optional<std::string> AskText(const TControl& Control, int TimeoutMs);

// What the back end keeps while its platform lives beyond what the forms' windows hold: each
// piece of its state that holds anything, by name, with how much it holds (the fonts it has
// looked up, what it keeps for after a hold, a notice it has given). Empty while no platform
// lives.
std::map<std::string, std::size_t> KeptState();

// Sets the user's theme so that each system colour given is the colour given (0x00BBGGRR), as
// the user's colour scheme would, until ResetTheme.
void SetTheme(const std::vector<std::pair<TSystemColor, TColor>>& Colors);
void ResetTheme();
// Draws the control's text from now on without smoothing its edges where the back end lets a
// test ask for that; elsewhere the edges may be blends of the text's colour and the face's.
void DrawTextUnsmoothed(const TControl& Control);

// Presses and releases Space on the focused control, as the keyboard would, and lets the back end
// handle it.
void PressSpace(const TForm& Form);
// Whether the user can resize the form's window by its frame.
bool Resizable(const TForm& Form);

}  // namespace peer_probe
