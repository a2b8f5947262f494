// Which context menu a request opens, decided once for every back end.
#pragma once

#include "Framework.h"

namespace menus {

// The menu a request for a context menu on Control opens: the control's own PopupMenu, else the
// nearest of its parents'; null where none of them has one.
TPopupMenu* MenuFor(const TControl& Control);

// The control of Form whose native window or widget is Handle; Form itself where none of its
// controls has it (a request on the form's own background).
const TControl& ControlWithHandle(const TForm& Form, const void* Handle);

}  // namespace menus
