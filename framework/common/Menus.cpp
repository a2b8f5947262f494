// Menus and their items: the properties a native menu shows, and a choice's handler.
#include "Framework.h"

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}
