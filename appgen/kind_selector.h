#pragma once
// The menu of application kinds: items in two looks and the polling loop
// that moves the highlight and picks a kind.
#include "kind.h"

namespace console {
class Console;
}

namespace appgen {

// The item's normal look (five pieces in the colour ramp).
void DrawMenuItem(console::Console& console, Kind kind);
// The item's highlighted look (black on blue over all eleven cells).
void HighlightMenuItem(console::Console& console, Kind kind);
// Runs the selector from the Artist state, with the Artist item already
// highlighted, until Enter; returns the highlighted kind.
Kind KindSelector(console::Console& console);

}  // namespace appgen
