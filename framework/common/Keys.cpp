// A form's key preview: the keys its OnKeyDown sees before the control with the focus does.
#include "Keys.h"

namespace keys {

bool Preview(TForm& Form, char Key, TShiftState Shift) {
  if (!Form.KeyPreview || !Form.OnKeyDown) return false;
  Form.OnKeyDown(&Form, Key, Shift);
  return Key == 0;
}

}  // namespace keys
