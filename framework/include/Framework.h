// The component framework's public interface: components, forms, controls, menus, the clipboard,
// formatting, counter, tone.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Objects and ownership

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component created with an owner is destroyed by that owner, last created first.
// Destroying a component earlier removes it from its owner.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int Index) const { return components_.at(static_cast<size_t>(Index)); }

  std::string Name;

 protected:
  // Destroys the owned components now; forms call it before their own window goes away.
  void DestroyComponents();
  // Called as a component this one owns is destroyed, while it is still among Components.
  virtual void OwnedComponentDestroyed(TComponent* /*Component*/) {}

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};

// ---------------------------------------------------------------------------------------------
// Errors the framework raises

// The message is a string of the error's own: std::runtime_error's would bring the run-time's
// second, reference-counted string implementation into a statically linked executable.
class Exception : public std::exception {
 public:
  explicit Exception(std::string Message) : message_(std::move(Message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};
// A form definition that cannot be read; the message names the line and the problem.
class EReadError : public Exception {
 public:
  using Exception::Exception;
};
// A Format pattern that is malformed, unsupported or short of arguments.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};
// The platform cannot run the program (no display, for instance).
class EPlatformError : public Exception {
 public:
  using Exception::Exception;
};

// ---------------------------------------------------------------------------------------------
// Colours and fonts

// The system colours the framework has: the colours of screen elements that the user's theme
// or colour scheme sets. Each back end maps each one to its platform's own element.
enum class TSystemColor : std::uint8_t { WindowText, BtnFace, BtnShadow, BtnText, BtnHighlight };

// An RGB value 0x00BBGGRR, or a system colour: kSystemColorFlag | its TSystemColor.
using TColor = std::uint32_t;
constexpr TColor kSystemColorFlag = 0x80000000u;
constexpr TColor SystemColor(TSystemColor Element) {
  return kSystemColorFlag | static_cast<TColor>(Element);
}
constexpr bool IsSystemColor(TColor Color) { return (Color & kSystemColorFlag) != 0; }
// Which system colour a colour is; only for one that IsSystemColor.
constexpr TSystemColor SystemColorOf(TColor Color) {
  return static_cast<TSystemColor>(Color & 0xFFu);
}

constexpr TColor clBlack = 0x000000u;
constexpr TColor clWhite = 0xFFFFFFu;
constexpr TColor clWindowText = SystemColor(TSystemColor::WindowText);
constexpr TColor clBtnFace = SystemColor(TSystemColor::BtnFace);
constexpr TColor clBtnShadow = SystemColor(TSystemColor::BtnShadow);
constexpr TColor clBtnText = SystemColor(TSystemColor::BtnText);
constexpr TColor clBtnHighlight = SystemColor(TSystemColor::BtnHighlight);

// The character set a font is asked for, by its Windows number.
using TFontCharset = std::uint8_t;
constexpr TFontCharset csDefault = 1;
constexpr TFontCharset csShiftJIS = 128;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits

struct TFont {
  std::string Name = "Tahoma";
  TFontCharset Charset = csDefault;
  int Height = -11;  // negative: character height in pixels; positive: cell height
  TColor Color = clWindowText;
  TFontStyles Style = 0;
};

// ---------------------------------------------------------------------------------------------
// Controls

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// Only the values that every back end shows alike (see framework/common/Appearance.h).
enum TBevelKind { bkNone, bkTile };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;  // a set of TBorderIcon bits
enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter };
enum TFormStyle { fsNormal, fsStayOnTop };

class TWinControl;
class TPopupMenu;
namespace backend {
class ControlPeer;
}

// A visible element of a form. Its native counterpart (its peer) exists from the moment the
// form is shown; property changes made after that reach the screen at once.
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* AParent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);

  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  bool ParentColor() const { return parent_color_; }
  void SetParentColor(bool Value);
  TColor EffectiveColor() const;  // the colour drawn, following ParentColor

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& Value);  // also clears ParentFont
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool Value);
  const TFont& EffectiveFont() const;  // the font drawn, following ParentFont

  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int Value) { tab_order_ = Value; }

  // The control's context menu: a request for one over the control (right click) opens it, or,
  // where the control has none, its parent's; the keyboard's request (the Menu key, Shift+F10)
  // opens that of the control with the focus in the same way. Not owned: a menu is to be taken
  // from the controls that name it before it is destroyed.
  TPopupMenu* PopupMenu = nullptr;

  // Repaints the control on the screen before returning.
  void Update();

  // The native window or widget, or null before the form is shown.
  void* Handle() const;

  backend::ControlPeer* Peer() const { return peer_.get(); }
  // Creates the native counterpart; called by the form when it is shown.
  virtual void CreatePeer() = 0;

 protected:
  void SetPeer(std::unique_ptr<backend::ControlPeer> Peer);
  void Changed();  // tells the peer to take the current properties

 private:
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string caption_;
  TColor color_ = clBtnFace;
  bool parent_color_ = true;
  TFont font_;
  bool parent_font_ = true;
  int tab_order_ = -1;
  std::unique_ptr<backend::ControlPeer> peer_;
};

// A control that holds other controls.
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  const std::vector<TControl*>& Controls() const { return controls_; }

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
};

class TButton : public TControl {
 public:
  explicit TButton(TComponent* AOwner);
  TNotifyEvent OnClick;
  // Acts as a click by the user: runs OnClick with this button as the sender.
  void Click();
  void CreatePeer() override;
};

class TPanel : public TControl {
 public:
  explicit TPanel(TComponent* AOwner);

  // Read as fields; changed through their setters, which show the change.
  const TAlignment& Alignment = alignment_;
  const TBevelCut& BevelOuter = bevel_outer_;
  const TBevelCut& BevelInner = bevel_inner_;
  const int& BevelWidth = bevel_width_;
  const TBevelKind& BevelKind = bevel_kind_;
  void SetAlignment(TAlignment Value);
  void SetBevelOuter(TBevelCut Value);
  void SetBevelInner(TBevelCut Value);
  void SetBevelWidth(int Value);
  void SetBevelKind(TBevelKind Value);

  void CreatePeer() override;

 private:
  TAlignment alignment_ = taCenter;
  TBevelCut bevel_outer_ = bvRaised;
  TBevelCut bevel_inner_ = bvNone;
  int bevel_width_ = 1;
  TBevelKind bevel_kind_ = bkNone;
};

// ---------------------------------------------------------------------------------------------
// Menus

// An item of a menu: shown with its caption (an '&' marks the access key), greyed while not
// Enabled, with a check mark while Checked; choosing it runs OnClick through the framework's gate.
// A native menu takes its items' properties each time it opens.
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value) { caption_ = Value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value) { enabled_ = Value; }
  bool Checked() const { return checked_; }
  void SetChecked(bool Value) { checked_ = Value; }

  TNotifyEvent OnClick;
  // As a choice by the user: runs OnClick with this item as the sender; a greyed item cannot be
  // chosen, so while not Enabled it does nothing.
  void Click();

 private:
  std::string caption_;
  bool enabled_ = true;
  bool checked_ = false;
};

// A menu that pops up over a control (right click, the Menu key, Shift+F10): its items are the
// TMenuItems it owns, in the order made; OnPopup runs just before it is shown, so that it can
// set its items' Enabled and Checked for the moment. Its native menu is made each time it opens.
class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);

  std::vector<TMenuItem*> Items() const;
  TNotifyEvent OnPopup;
  // Runs OnPopup with this menu as the sender; the back end calls it as the menu opens.
  void DoPopup();
};

// ---------------------------------------------------------------------------------------------
// Forms and their published names

class TForm;

// What a form class exposes to its form definition: its class name, the members that receive
// the controls, and the handlers that events may name.
struct TPublishedField {
  std::string Name;
  std::function<bool(TForm& Form, TComponent* Component)> Assign;  // false: wrong class
};
struct TPublishedMethod {
  std::string Name;
  std::function<TNotifyEvent(TForm& Form)> Bind;
};
struct TPublishedTable {
  std::string ClassName;
  std::vector<TPublishedField> Fields;
  std::vector<TPublishedMethod> Methods;
};

template <class TFormClass, class TComponentClass>
TPublishedField Publish(std::string Name, TComponentClass* TFormClass::*Member) {
  return {std::move(Name), [Member](TForm& Form, TComponent* Component) {
            auto* typed = dynamic_cast<TComponentClass*>(Component);
            if (typed == nullptr) return false;
            static_cast<TFormClass&>(Form).*Member = typed;
            return true;
          }};
}

template <class TFormClass>
TPublishedMethod Publish(std::string Name, void (TFormClass::*Method)(TObject*)) {
  return {std::move(Name), [Method](TForm& Form) -> TNotifyEvent {
            auto* typed = &static_cast<TFormClass&>(Form);
            return [typed, Method](TObject* Sender) { (typed->*Method)(Sender); };
          }};
}

// A key as the form sees it: a letter by its upper-case character ('C'), a digit by its own, the
// space bar by ' '; the form sees no other keys. With the modifiers held down as it was pressed.
enum TShiftStateBit : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;  // a set of TShiftStateBit bits
// Setting Key to 0 takes the key away from the control it was meant for.
using TKeyEvent = std::function<void(TObject* Sender, char& Key, TShiftState Shift)>;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // With KeyPreview set, OnKeyDown sees each key pressed in the form before the control with the
  // focus does, and like all input it waits while the tone holds the program.
  bool KeyPreview = false;
  TKeyEvent OnKeyDown;

  int ClientWidth() const { return client_width_; }
  int ClientHeight() const { return client_height_; }
  void SetClientSize(int AWidth, int AHeight);

  // BorderIcons is taken when the form's window is made, at its first show, and Position when
  // the window is placed as it is shown: changed on a shown form, neither changes the screen.
  TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition Position = poDefault;

  // fsStayOnTop keeps the form's window above every window that is not kept on top itself;
  // set on a shown form, either style takes effect at once.
  TFormStyle FormStyle() const { return form_style_; }
  void SetFormStyle(TFormStyle Value);

  // Adds an item to the form's window menu, after the menu's own items, in the order added: on
  // Windows its system menu (Alt+Space, or a click on the icon). The item must be one the form
  // owns (Exception otherwise); destroyed, it leaves the menu. Where the window manager draws
  // the window menu, with items of its own (Linux), the back end adds none.
  void AddSystemMenuItem(TMenuItem* Item);
  const std::vector<TMenuItem*>& SystemMenuItems() const { return system_menu_items_; }

  // Reads the form definition stored as the resource named after the class (upper case) and
  // binds its controls and handlers through the table. Throws EReadError.
  void ReadForm(const TPublishedTable& Table);
  // Reads a form definition from text; Source names it in error messages.
  void ReadForm(const TPublishedTable& Table, std::string_view Text, const std::string& Source);

  void Show();
  void Close();  // hides the form; closing the main form ends the application's message loop
  bool Visible() const { return visible_; }
  void CreatePeer() override;

 protected:
  void OwnedComponentDestroyed(TComponent* Component) override;

 private:
  friend class TApplication;
  int client_width_ = 0, client_height_ = 0;
  TFormStyle form_style_ = fsNormal;
  std::vector<TMenuItem*> system_menu_items_;
  bool visible_ = false;
};

// ---------------------------------------------------------------------------------------------
// The application

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Both kept for the main block, which calls and sets them as a program's start-up does: the
  // process entry has already prepared the application by then, and every back end gives the
  // main form a taskbar button of its own, so neither changes anything.
  void Initialize();
  bool MainFormOnTaskBar = false;
  std::string Title;  // defaults to the executable's name

  // Creates a form of the given class owned by the application, reads its form definition and
  // stores it in Reference. The first form created becomes the main form.
  template <class TFormClass>
  void CreateForm(TFormClass*& Reference) {
    auto* form = new TFormClass(this);
    Reference = form;
    try {
      form->ReadForm(TFormClass::Published);
    } catch (...) {
      Reference = nullptr;
      delete form;
      throw;
    }
    if (main_form_ == nullptr) main_form_ = form;
  }

  TForm* MainForm() const { return main_form_; }
  // Shows the main form and handles messages until the main form is closed.
  void Run();
  void Terminate();

 private:
  TForm* main_form_ = nullptr;
};

extern TApplication* Application;

// The program's main block. The program defines it; the framework's process entry runs it once,
// after the framework's own initialisation, and ends the process when it returns.
void ProgramMain();

// ---------------------------------------------------------------------------------------------
// The clipboard

// The system's clipboard; on X11 what is put on it goes to the primary selection as well.
class TClipboard : public TObject {
 public:
  // Puts Value on the clipboard as plain text, in place of what it held. Where the clipboard
  // cannot be had (another program holds it open, or there is none), a few short retries later
  // it gives up: the clipboard stays as it was, and one line on standard error says so.
  void SetAsText(const std::string& Value);
};

// The program's clipboard, made when first used.
TClipboard* Clipboard();

// ---------------------------------------------------------------------------------------------
// Formatting

struct TFormatSettings {
  std::string DecimalSeparator = ".";
};

// The user's settings: read at start-up, and again when the platform announces a change.
extern TFormatSettings FormatSettings;

// Formats the arguments by the pattern: literal text, "%%", and "%[width][.precision]f".
// Throws EConvertError for any other pattern or when arguments run short.
std::string Format(std::string_view Pattern, std::initializer_list<long double> Args);
std::string Format(std::string_view Pattern, std::initializer_list<long double> Args,
                   const TFormatSettings& Settings);

// ---------------------------------------------------------------------------------------------
// The platform's high-resolution counter and tone

// Ticks per second of the counter; positive and fixed while the system runs.
std::int64_t PerformanceFrequency();
// The counter's current tick count; never decreases, and goes on while the machine sleeps.
std::int64_t PerformanceCounter();
// Sounds a tone and returns when it has ended. Meanwhile the program waits: clicks and close
// requests made during the tone are handled after it, in order; where the back end can, the
// window goes on being painted and read by screen readers.
void PlayTone(unsigned FrequencyHz, unsigned DurationMs);
