// What a form's key preview does with a key, decided once for every back end.
#pragma once

#include "Framework.h"

namespace keys {

// Shows a key pressed in Form to its OnKeyDown where it previews keys. True where the handler
// took the key away from the control it was meant for.
bool Preview(TForm& Form, char Key, TShiftState Shift);

}  // namespace keys
