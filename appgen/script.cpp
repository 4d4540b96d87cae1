#include "script.h"

#include "console.h"

namespace appgen {

void RunScript(console::Console& console, Script script) {
  for (const DrawOp& op : script) {
    std::visit(Overloaded{
                   [&](const SetColourOp& colour) {
                     console.SetColour(colour.foreground, colour.background);
                   },
                   [&](const MoveOp& move) { console.MoveTo(move.row, move.column); },
                   [&](const TextOp& item) {
                     console.WriteText(item.text);
                     console.NewLine();
                   },
                   [&](ClearOp) { console.ClearScreen(); },
                   [&](ResetTextModeOp) { console.ResetTextMode(); },
                   [&](const CursorOp& cursor) { console.SetCursorVisible(cursor.shown); },
                   [&](WaitKeyOp) { console.WaitKey(); },
               },
               op);
  }
}

}  // namespace appgen
