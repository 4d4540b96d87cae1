#pragma once
// The reader's whole control flow: menu, choice, piece page, menu again,
// until Quit leads to the credits and the end of the program.
#include <cstdint>
#include <optional>

#include "console.h"
#include "line_editor.h"
#include "pieces.h"

namespace litview {

inline constexpr std::int16_t kQuitChoice = 7;

// Clears the screen in the current colour and draws the title and menu,
// leaving the cursor behind the prompt on row 12.
void ShowMenu(console::Console& console);

// Reads lines at the cursor with `editor` until one holds a word; its menu
// choice, or nullopt when the word is no valid choice.
std::optional<std::int16_t> ReadChoice(console::Console& console, LineEditor& editor);

// Runs the menu loop over the collection; ends the program.
[[noreturn]] void RunReader(console::Console& console, const Collection& collection);

}  // namespace litview
