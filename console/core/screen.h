#pragma once
// The virtual 80 x 25 text screen: cells, cursor and current colour. Pure:
// it knows nothing of terminals and never decodes text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// A PC text colour: foreground 0-15 with a blink flag, background 0-7.
struct Colour {
  std::uint8_t foreground = 7;
  bool blink = false;
  std::uint8_t background = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct Cell {
  std::uint8_t glyph = ' ';  // code page 437 byte
  Colour colour;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // fg 0-15 sets that foreground with blink off, 16-31 the same with blink
  // on; bg 0-7. An omitted part keeps its current value (fg keeps bg, bg
  // keeps fg and blink). Values out of range are taken modulo their range.
  void SetColour(std::optional<int> foreground, std::optional<int> background = std::nullopt);
  void SetColour(Colour colour) { colour_ = colour; }
  // Row 1-25, column 1-80; out-of-range values are clamped.
  void MoveTo(int row, int column);
  // Each byte into the cell at the cursor, cursor one column right. Writing
  // past column 80 wraps to the next row as NewLine does.
  void WriteText(std::string_view cp437);
  void NewLine();
  void ClearScreen();
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  Cell& At(int row, int column) { return cells_[Index(row, column)]; }
  Colour CurrentColour() const { return colour_; }
  int Row() const { return row_; }
  // 1-80, or 81 right after a write into column 80 (the next write wraps).
  int Column() const { return column_; }
  bool CursorVisible() const { return cursorVisible_; }
  // Counts every scroll of the whole screen since construction, so that a
  // renderer can move rows instead of redrawing them.
  std::uint64_t ScrollCount() const { return scrollCount_; }

  // Test and picture helpers: a row as UTF-8 glyphs.
  std::string RowText(int row) const;

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void BlankRow(int row);

  std::array<Cell, kRows * kColumns> cells_{};
  Colour colour_{};
  int row_ = 1;
  int column_ = 1;
  bool cursorVisible_ = true;
  std::uint64_t scrollCount_ = 0;
};

}  // namespace console
