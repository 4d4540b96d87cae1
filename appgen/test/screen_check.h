#pragma once
// Reading a screen script the way its artist thinks of it: colour passes,
// the text items inside them, and the cells they cover; and the screen the
// scripts paint, to read back with testing_support's row readers.
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "console.h"
#include "cp437.h"
#include "script.h"
#include "scripted_device.h"

namespace appgen::test {

using CellPosition = std::pair<int, int>;  // row, column

// One text item with the colour its pass set (-1 where the pass left a part
// unchanged) and the cell it starts at.
struct ScriptWrite {
  int foreground;
  int background;
  int row;
  int column;
  std::string bytes;  // code page 437
  std::string Text() const { return console::Cp437ToUtf8(bytes); }
  int Last() const { return column + static_cast<int>(bytes.size()) - 1; }
};

struct ColourPass {
  int foreground;
  int background;
  int writes;
  friend bool operator==(const ColourPass&, const ColourPass&) = default;
};

inline std::vector<ScriptWrite> WritesOf(Script script) {
  std::vector<ScriptWrite> writes;
  int foreground = -1, background = -1, row = 1, column = 1;
  for (const DrawOp& op : script) {
    if (const auto* colour = std::get_if<SetColourOp>(&op)) {
      foreground = colour->foreground.value_or(-1);
      background = colour->background.value_or(-1);
    } else if (const auto* move = std::get_if<MoveOp>(&op)) {
      row = move->row;
      column = move->column;
    } else if (const auto* text = std::get_if<TextOp>(&op)) {
      writes.push_back({foreground, background, row, column, std::string(text->text)});
    }
  }
  return writes;
}

// Each colour setting opens a pass; a pass holds the writes up to the next.
inline std::vector<ColourPass> PassesOf(Script script) {
  std::vector<ColourPass> passes;
  for (const DrawOp& op : script) {
    if (const auto* colour = std::get_if<SetColourOp>(&op))
      passes.push_back({colour->foreground.value_or(-1), colour->background.value_or(-1), 0});
    if (std::holds_alternative<TextOp>(op) && !passes.empty()) ++passes.back().writes;
  }
  return passes;
}

inline std::vector<DrawOp> OpeningOf(Script script) {
  std::vector<DrawOp> opening;
  for (const DrawOp& op : script) {
    if (std::holds_alternative<SetColourOp>(op)) break;
    opening.push_back(op);
  }
  return opening;
}

inline std::set<CellPosition> CellsCovered(Script script) {
  std::set<CellPosition> cells;
  for (const ScriptWrite& write : WritesOf(script))
    for (int column = write.column; column <= write.Last(); ++column)
      cells.insert({write.row, column});
  return cells;
}

// Cells where a write lands on a character an earlier write of the same
// script left visible (anything but a blank).
inline std::vector<CellPosition> VisibleCharactersCovered(Script script) {
  std::set<CellPosition> visible;
  std::vector<CellPosition> covered;
  for (const ScriptWrite& write : WritesOf(script)) {
    for (int column = write.column; column <= write.Last(); ++column) {
      CellPosition cell{write.row, column};
      if (visible.count(cell)) covered.push_back(cell);
      if (write.bytes[column - write.column] != ' ') visible.insert(cell);
    }
  }
  return covered;
}

// The screen after the scripts ran one after the other on a fresh console.
inline console::Screen Painted(std::initializer_list<Script> scripts) {
  testing_support::ScriptedDevice device;
  console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
  for (Script script : scripts) RunScript(console, script);
  return console.screen();
}

}  // namespace appgen::test
