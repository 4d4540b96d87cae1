#include "script.h"

#include "console.h"

namespace appgen {

namespace {

void Run(console::Console& console, const DrawOp& op) {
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

}  // namespace

DrawOp Script::Iterator::operator*() const {
  return std::visit(
      [this](const auto& op) -> DrawOp {
        if constexpr (std::is_same_v<std::decay_t<decltype(op)>, StoredTextOp>)
          return TextOp{characters_.substr(op.offset, op.length)};
        else
          return op;
      },
      *op_);
}

void RunScript(console::Console& console, Script script) {
  for (const DrawOp& op : script) Run(console, op);
}

void RunScript(console::Console& console, std::span<const DrawOp> ops) {
  for (const DrawOp& op : ops) Run(console, op);
}

}  // namespace appgen
