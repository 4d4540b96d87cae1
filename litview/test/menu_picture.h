#pragma once
// The menu screen as the reader must show it, for the unit and the
// end-to-end tests alike.
#include <vector>

#include "screen_picture.h"

namespace litview_test {

// All 25 rows of the menu, drawn after a clear in `blankColour`.
std::vector<PictureRow> MenuPicture(int blankColour);

inline constexpr int kMenuPromptRow = 12;
inline constexpr int kMenuPromptColumn = 36;

}  // namespace litview_test
