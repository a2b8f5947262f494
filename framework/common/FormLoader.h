// Reading a form definition into a form: its properties, its controls and their handlers.
#pragma once

#include <string>
#include <string_view>

#include "Framework.h"

namespace formloader {

// Reads the text form definition into Form, creating its controls with Form as owner and parent
// and binding them and their handlers through Table. Throws EReadError with a message that
// names Source, the line and the problem; Form may then hold some of the controls.
void Load(TForm& Form, const TPublishedTable& Table, std::string_view Text,
          const std::string& Source);

}  // namespace formloader
