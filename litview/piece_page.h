#pragma once
// The pages the menu leads to: one piece, or the closing credits.
#include "console.h"
#include "pieces.h"

namespace litview {

// Draws the piece on a cleared screen, waiting for a key at each pause and
// once more at the end; returns to the menu loop.
void ShowPiece(console::Console& console, const Piece& piece);

// Draws the credits block, waits for a key and ends the program with exit
// status 0.
[[noreturn]] void ShowCredits(console::Console& console, const CreditRows& rows);

}  // namespace litview
