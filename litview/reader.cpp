#include "reader.h"

#include <string>
#include <string_view>

#include "choice_parser.h"
#include "piece_page.h"

namespace litview {
namespace {

constexpr int kChoiceColour = 8;

// An empty row is a bare line break and sets no colour.
struct MenuRow {
  int colour;
  std::string_view text;
};

// The menu's titles are its own: the fifth differs from its page title.
constexpr MenuRow kMenuRows[] = {
    {12, "                 -Ashmourne-"},
    {12, "                           -Kestrix-"},
    {},
    {4, "                         1. Morrowgate"},
    {4, "                         2. Iron Orchard"},
    {4, "                         3. Undertow"},
    {4, "                         4. Glass Meridian"},
    {4, "                         5. Paper Crowns"},
    {4, "                         6. Salt Lantern"},
    {4, "                         7. Quit"},
    {},
};
constexpr MenuRow kPromptRow = {8, "                        pick one - "};

bool IsPieceChoice(std::int16_t choice) {
  return choice >= 1 && choice <= static_cast<std::int16_t>(kPieceCount);
}

}  // namespace

void ShowMenu(console::Console& console) {
  console.ClearScreen();
  for (const MenuRow& row : kMenuRows) {
    if (!row.text.empty()) {
      console.SetColour(row.colour);
      console.WriteText(row.text);
    }
    console.NewLine();
  }
  console.SetColour(kPromptRow.colour);
  console.WriteText(kPromptRow.text);
}

std::optional<std::int16_t> ReadChoice(console::Console& console, LineEditor& editor) {
  console.SetColour(kChoiceColour);
  std::string line = editor.ReadLine();
  while (IsBlankLine(line)) line = editor.ReadLine();
  return ParseChoice(line);
}

void RunReader(console::Console& console, const Collection& collection) {
  LineEditor editor(console);
  for (;;) {
    ShowMenu(console);
    std::optional<std::int16_t> choice = ReadChoice(console, editor);
    if (choice == kQuitChoice) break;
    if (choice && IsPieceChoice(*choice)) ShowPiece(console, collection.pieces[*choice - 1]);
  }
  ShowCredits(console, collection.credits);
}

}  // namespace litview
