// The window menu's part of the Qt back end's probe: the window manager draws that menu.
#include "PeerProbe.h"

namespace peer_probe {

std::optional<std::vector<MenuEntry>> WindowMenuItems(const TForm& /*Form*/) { return {}; }

void ChooseWindowMenuItem(const TForm& /*Form*/, int /*Index*/) {}

}  // namespace peer_probe
