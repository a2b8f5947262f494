// Menus and their items: the properties a native menu shows, a choice's handler, and which
// control's menu a request opens.
#include "Menus.h"

#include "Framework.h"

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner) {}

std::vector<TMenuItem*> TPopupMenu::Items() const {
  std::vector<TMenuItem*> items;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* item = dynamic_cast<TMenuItem*>(Components(i))) items.push_back(item);
  return items;
}

void TPopupMenu::DoPopup() {
  if (OnPopup) OnPopup(this);
}

namespace menus {

TPopupMenu* MenuFor(const TControl& Control) {
  for (const TControl* control = &Control; control != nullptr; control = control->Parent())
    if (control->PopupMenu != nullptr) return control->PopupMenu;
  return nullptr;
}

const TControl& ControlWithHandle(const TForm& Form, const void* Handle) {
  for (const TControl* control : Form.Controls())
    if (Handle != nullptr && control->Handle() == Handle) return *control;
  return Form;
}

}  // namespace menus
