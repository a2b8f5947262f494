// Watches a control's paints on the screen, recording "paint <caption>" in the event log for each.
#pragma once

#include "Framework.h"

void WatchPaints(TControl& Control);
