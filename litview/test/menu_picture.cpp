#include "menu_picture.h"

namespace litview_test {

std::vector<PictureRow> MenuPicture(int blankColour) {
  std::vector<PictureRow> rows = {
      Row("                 -Ashmourne-", 12, blankColour),
      Row("                           -Kestrix-", 12, blankColour),
      BlankRow(blankColour),
      Row("                         1. Morrowgate", 4, blankColour),
      Row("                         2. Iron Orchard", 4, blankColour),
      Row("                         3. Undertow", 4, blankColour),
      Row("                         4. Glass Meridian", 4, blankColour),
      Row("                         5. Paper Crowns", 4, blankColour),
      Row("                         6. Salt Lantern", 4, blankColour),
      Row("                         7. Quit", 4, blankColour),
      BlankRow(blankColour),
      Row("                        pick one - ", 8, blankColour),
  };
  rows.resize(console::Screen::kRows, BlankRow(blankColour));
  return rows;
}

}  // namespace litview_test
