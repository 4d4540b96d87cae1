#include "kind_selector.h"

#include <string>
#include <string_view>

#include "console.h"

namespace appgen {
namespace {

constexpr int kItemColumn = 57;

struct MenuItem {
  int row;
  std::string_view cells;  // the eleven characters of both looks
};

MenuItem ItemOf(Kind kind) {
  switch (kind) {
    case Kind::kArtist:
      return {14,
              "\xFA"
              "A\xFA"
              "rtist\xFA\xFA\xFA"};
    case Kind::kCourier:
      return {16,
              "\xFA"
              "C\xFA"
              "ourier\xFA\xFA"};
    case Kind::kDistro:
      return {18,
              "\xFA"
              "D\xFA"
              "istro\xFA\xFA\xFA"};
  }
  return {};
}

// The normal look splits the eleven cells into the colour ramp.
struct Piece {
  int offset;
  int length;
  int foreground;
};
constexpr Piece kNormalLook[] = {{0, 1, 15}, {1, 2, 7}, {3, 5, 8}, {8, 2, 1}, {10, 1, 9}};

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

constexpr std::string_view kEscape = "\x1b";
constexpr std::string_view kEnter = "\r";
constexpr char kUpScan = 'H';
constexpr char kDownScan = 'P';

}  // namespace

void DrawMenuItem(console::Console& console, Kind kind) {
  MenuItem item = ItemOf(kind);
  for (const Piece& piece : kNormalLook) {
    console.SetColour(piece.foreground, 0);
    WriteItem(console, item.row, kItemColumn + piece.offset,
              item.cells.substr(static_cast<std::size_t>(piece.offset),
                                static_cast<std::size_t>(piece.length)));
  }
}

void HighlightMenuItem(console::Console& console, Kind kind) {
  MenuItem item = ItemOf(kind);
  console.SetColour(0, 1);
  WriteItem(console, item.row, kItemColumn, item.cells);
}

// Each state makes an entry poll whose key is only tested for Escape, then
// action polls until something happens; a key already waiting at an entry
// poll is therefore lost. AwaitInput comes before every action poll only,
// so the idle menu sleeps while the order of polls stays as it is.
Kind KindSelector(console::Console& console) {
  Kind current = Kind::kArtist;
  std::string polledKey = console.PollKey();
  for (;;) {
    if (polledKey == kEscape) {
      polledKey = console.PollKey();
      continue;
    }
    console.AwaitInput();
    polledKey = console.PollKey();
    if (polledKey == kEnter) return current;
    if (polledKey.size() == 2 && (polledKey[1] == kUpScan || polledKey[1] == kDownScan)) {
      Kind target = Neighbour(current, polledKey[1] == kUpScan ? -1 : 1);
      DrawMenuItem(console, current);
      HighlightMenuItem(console, target);
      current = target;
      polledKey = console.PollKey();
    }
  }
}

}  // namespace appgen
