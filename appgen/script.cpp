#include "script.h"

#include <optional>

#include "console.h"

namespace appgen {
namespace {

std::optional<int> Given(std::int16_t value) {
  if (value < 0) return std::nullopt;
  return value;
}

void Run(console::Console& console, const DrawOp& op) {
  using Kind = DrawOp::Kind;
  switch (op.kind) {
    case Kind::kSetColour:
      console.SetColour(Given(op.a), Given(op.b));
      break;
    case Kind::kMove:
      console.MoveTo(op.a, op.b);
      break;
    case Kind::kText:
      console.WriteText(op.text);
      console.NewLine();
      break;
    case Kind::kClear:
      console.ClearScreen();
      break;
    case Kind::kResetTextMode:
      console.ResetTextMode();
      break;
    case Kind::kCursor:
      console.SetCursorVisible(op.a != 0);
      break;
    case Kind::kWaitKey:
      console.WaitKey();
      break;
  }
}

}  // namespace

void RunScript(console::Console& console, Script script) {
  for (const DrawOp& op : script) Run(console, op);
}

}  // namespace appgen
