// Controls and forms: their properties, and the peers that show them.
#include <algorithm>
#include <cctype>

#include "Backend.h"
#include "FormLoader.h"
#include "Framework.h"

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

// Leaves the parent's list before the memory goes, since TControl::Changed walks that list and
// would otherwise reach a destroyed control.
TControl::~TControl() { SetParent(nullptr); }

// Parent and owner are separate: this moves the control between lists of children and leaves its
// owner, which destroys it, as it was. Setting the same parent again moves the control to the end
// of the list.
void TControl::SetParent(TWinControl* AParent) {
  if (parent_ != nullptr) {
    auto& siblings = parent_->controls_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = AParent;
  if (parent_ != nullptr) parent_->controls_.push_back(this);
}

// The values are stored whether or not a peer exists; SetPeer passes on whatever was set before.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
  Changed();
}

void TControl::SetCaption(const std::string& Value) {
  caption_ = Value;
  Changed();
}

// A colour of its own ends the following of the parent's. SetParentColor(true) leaves color_
// stored, so switching back to false shows it again.
void TControl::SetColor(TColor Value) {
  color_ = Value;
  parent_color_ = false;
  Changed();
}

void TControl::SetParentColor(bool Value) {
  parent_color_ = Value;
  Changed();
}

// Climbs until a control that keeps its own colour or has no parent, so a chain of followers takes
// the colour of the first ancestor that does not follow.
TColor TControl::EffectiveColor() const {
  return parent_color_ && parent_ != nullptr ? parent_->EffectiveColor() : color_;
}

void TControl::SetFont(const TFont& Value) {
  font_ = Value;
  parent_font_ = false;
  Changed();
}

void TControl::SetParentFont(bool Value) {
  parent_font_ = Value;
  Changed();
}

// The reference is to a font stored in this control or an ancestor, so it must not outlive that
// control.
const TFont& TControl::EffectiveFont() const {
  return parent_font_ && parent_ != nullptr ? parent_->EffectiveFont() : font_;
}

void TControl::Update() {
  if (peer_) peer_->Repaint();
}

void* TControl::Handle() const { return peer_ ? peer_->Handle() : nullptr; }

// Takes ownership of the peer, then syncs it at once, so that properties set earlier reach it.
void TControl::SetPeer(std::unique_ptr<backend::ControlPeer> Peer) {
  peer_ = std::move(Peer);
  Changed();
}

// A control without a peer ends the descent here, so its children are not visited either.
void TControl::Changed() {
  if (!peer_) return;
  peer_->Sync();
  // The children follow this control's font and colour where they take them from it.
  if (auto* container = dynamic_cast<TWinControl*>(this))
    for (TControl* child : container->controls_) child->Changed();
}

// ---------------------------------------------------------------------------------------------
// TButton and TPanel

TButton::TButton(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::Click() {
  if (OnClick) OnClick(this);
}

void TButton::CreatePeer() { SetPeer(backend::NewButtonPeer(*this)); }

TPanel::TPanel(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 185, 41); }

void TPanel::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Changed();
}

void TPanel::SetBevelOuter(TBevelCut Value) {
  bevel_outer_ = Value;
  Changed();
}

void TPanel::SetBevelInner(TBevelCut Value) {
  bevel_inner_ = Value;
  Changed();
}

void TPanel::SetBevelWidth(int Value) {
  bevel_width_ = Value;
  Changed();
}

void TPanel::SetBevelKind(TBevelKind Value) {
  bevel_kind_ = Value;
  Changed();
}

void TPanel::CreatePeer() { SetPeer(backend::NewPanelPeer(*this)); }

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) { SetClientSize(320, 240); }

// This has to run in the form's own destructor: each control's destructor edits its parent's
// controls_, which is gone by the time ~TComponent runs.
TForm::~TForm() {
  // Children first: their native windows live inside this form's.
  DestroyComponents();
}

// Kept apart from the outer bounds: left_, top_, width_ and height_ do not change here.
void TForm::SetClientSize(int AWidth, int AHeight) {
  client_width_ = AWidth;
  client_height_ = AHeight;
  Changed();
}

void TForm::SetFormStyle(TFormStyle Value) {
  form_style_ = Value;
  Changed();
}

void TForm::AddSystemMenuItem(TMenuItem* Item) {
  // An item of another owner could be destroyed unseen, and leave the menu a dangling entry.
  if (Item == nullptr || Item->Owner() != this)
    throw Exception("A form's window menu takes only items the form owns.");
  system_menu_items_.push_back(Item);
}

void TForm::OwnedComponentDestroyed(TComponent* Component) {
  auto& items = system_menu_items_;
  items.erase(std::remove(items.begin(), items.end(), Component), items.end());
}

void TForm::ReadForm(const TPublishedTable& Table) {
  std::string name = Table.ClassName;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  const std::string_view text = backend::FindResourceData(name);
  if (text.empty())
    throw EReadError("The form definition " + name + " is missing from the program.");
  ReadForm(Table, text, name);
}

void TForm::ReadForm(const TPublishedTable& Table, std::string_view Text,
                     const std::string& Source) {
  formloader::Load(*this, Table, Text, Source);
}

void TForm::CreatePeer() {
  SetPeer(backend::NewFormPeer(*this));
  // Children in tab order, so that the platform's focus order follows it.
  std::vector<TControl*> children = Controls();
  std::stable_sort(children.begin(), children.end(), [](const TControl* A, const TControl* B) {
    return A->TabOrder() < B->TabOrder();
  });
  for (TControl* child : children) child->CreatePeer();
}

// The peers are made on the first call; later calls reuse them.
void TForm::Show() {
  if (Peer() == nullptr) CreatePeer();
  visible_ = true;
  static_cast<backend::FormPeer*>(Peer())->Show();
}

// Only hides the form: the object and its peer remain, so Show can bring it back. Closing the main
// form also ends the application.
void TForm::Close() {
  if (Peer() != nullptr) static_cast<backend::FormPeer*>(Peer())->Hide();
  visible_ = false;
  if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
}
