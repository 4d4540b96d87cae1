#include "kind_selector.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "console.h"
#include "key.h"
#include "screens.h"

namespace appgen {
namespace {

// One write of an item's normal look, with the whole colour in force.
struct ItemPiece {
  int foreground;
  int background;
  int column;
  std::string_view text;
};

// A menu item is what the menu panel writes on the kind's row, so the
// selector redraws exactly the cells and colours the panel drew.
struct MenuItem {
  int row;
  std::vector<ItemPiece> pieces;  // in the order the panel writes them
  int column;                     // the item's first cell
  std::string cells;              // every cell of the item, for the highlighted look
};

std::vector<ItemPiece> PiecesOnRow(Script script, int itemRow) {
  std::vector<ItemPiece> pieces;
  int foreground = 7, background = 0, row = 1, column = 1;
  for (const DrawOp& op : script) {
    if (const auto* colour = std::get_if<SetColourOp>(&op)) {
      foreground = colour->foreground.value_or(foreground);
      background = colour->background.value_or(background);
    } else if (const auto* move = std::get_if<MoveOp>(&op)) {
      row = move->row;
      column = move->column;
    } else if (const auto* text = std::get_if<TextOp>(&op)) {
      if (row == itemRow) pieces.push_back({foreground, background, column, text->text});
      ++row;
      column = 1;
    }
  }
  return pieces;
}

MenuItem ItemOf(Kind kind) {
  MenuItem item{KindRowOf(kind).menuRow, {}, 0, {}};
  item.pieces = PiecesOnRow(screens::kMenuPanel, item.row);
  if (item.pieces.empty()) return item;
  item.column = std::min_element(item.pieces.begin(), item.pieces.end(), [](auto& a, auto& b) {
                  return a.column < b.column;
                })->column;
  for (const ItemPiece& piece : item.pieces) {
    auto offset = static_cast<std::size_t>(piece.column - item.column);
    if (item.cells.size() < offset + piece.text.size())
      item.cells.resize(offset + piece.text.size(), ' ');
    item.cells.replace(offset, piece.text.size(), piece.text);
  }
  return item;
}

void WriteItem(console::Console& console, int row, int column, std::string_view text) {
  console.MoveTo(row, column);
  console.WriteText(text);
  console.NewLine();
}

// The menu wraps around at both ends.
Kind Neighbour(Kind kind, int step) {
  int count = static_cast<int>(kKindsInMenuOrder.size());
  int index = (static_cast<int>(kind) + step + count) % count;
  return kKindsInMenuOrder[static_cast<std::size_t>(index)];
}

bool IsCharacter(const std::string& polledKey, std::uint8_t character) {
  return polledKey.size() == 1 && static_cast<std::uint8_t>(polledKey[0]) == character;
}

// A key without a character polls as NUL and its scan code; only the scan
// code is looked at.
bool HasScan(const std::string& polledKey, std::uint8_t scan) {
  return polledKey.size() == 2 && static_cast<std::uint8_t>(polledKey[1]) == scan;
}

}  // namespace

void DrawMenuItem(console::Console& console, Kind kind) {
  MenuItem item = ItemOf(kind);
  for (const ItemPiece& piece : item.pieces) {
    console.SetColour(piece.foreground, piece.background);
    WriteItem(console, item.row, piece.column, piece.text);
  }
}

void HighlightMenuItem(console::Console& console, Kind kind) {
  MenuItem item = ItemOf(kind);
  console.SetColour(0, 1);
  WriteItem(console, item.row, item.column, item.cells);
}

// Each state makes an entry poll whose key is only tested for Escape, then
// action polls until something happens; a key already waiting at an entry
// poll is therefore lost. AwaitInput comes before every action poll only,
// so the idle menu sleeps while the order of polls stays as it is.
Kind KindSelector(console::Console& console) {
  using console::ascii::kEnter;
  using console::ascii::kEscape;
  using console::scan::kDown;
  using console::scan::kUp;
  Kind current = Kind::kArtist;
  std::string polledKey = console.PollKey();
  for (;;) {
    if (IsCharacter(polledKey, kEscape)) {
      polledKey = console.PollKey();
      continue;
    }
    console.AwaitInput();
    polledKey = console.PollKey();
    if (IsCharacter(polledKey, kEnter)) return current;
    if (HasScan(polledKey, kUp) || HasScan(polledKey, kDown)) {
      Kind target = Neighbour(current, HasScan(polledKey, kUp) ? -1 : 1);
      DrawMenuItem(console, current);
      HighlightMenuItem(console, target);
      current = target;
      polledKey = console.PollKey();
    }
  }
}

}  // namespace appgen
