// What the Qt back end's files share among themselves; nothing outside this folder includes it.
#pragma once

#include <QColor>
#include <QFont>

#include "Framework.h"

namespace backend {

// The palette colour behind a system colour, or the RGB value itself.
QColor ToQColor(TColor Color);

// The font drawn for a framework font: the named family where it is installed, otherwise the
// best match fontconfig offers for it with the font's language, so that one face draws all text.
QFont ToQFont(const TFont& Font);

}  // namespace backend
