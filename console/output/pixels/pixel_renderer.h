#pragma once
// The virtual screen as the VGA's text mode 3 shows it: an RGBA picture of
// 80 x 25 cells of 9 x 16 pixels. Pure, like the terminal renderer: no
// platform code, no clock of its own; the caller says where the VGA's
// frame counter stands.
//
// The text mode's rules, kept here and nowhere else:
// - a cell is its 8 x 16 glyph in the foreground on the background, and a
//   ninth column in the background, except for the line-drawing glyphs
//   0xC0-0xDF, whose ninth column repeats their eighth so that lines join;
// - the 16 colours are the VGA palette (palette.h);
// - blinking glyphs show in the first half of a 32-frame cycle at 70 Hz
//   and leave their background in the second;
// - the cursor, where the program shows it, is scan lines 13 and 14 of the
//   cell in the cell's foreground, shown 8 frames of every 16.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "screen.h"

namespace console {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kPictureWidth = Screen::kColumns * kCellWidth;
inline constexpr int kPictureHeight = Screen::kRows * kCellHeight;
inline constexpr int kBytesPerPixel = 4;

// A glyph's 16 rows of 8 pixels, the leftmost pixel in the top bit.
using Glyph = std::array<std::uint8_t, kCellHeight>;
// The glyph of every code page 437 byte.
using GlyphSet = std::array<Glyph, 256>;

// Frames of the VGA's 70 Hz refresh since the picture started.
using VgaFrames = std::chrono::duration<std::int64_t, std::ratio<1, 70>>;
inline constexpr int kBlinkCycleFrames = 32;
inline constexpr int kCursorCycleFrames = 16;

struct VgaPhase {
  bool blinkShown = true;
  bool cursorShown = true;
  friend bool operator==(const VgaPhase&, const VgaPhase&) = default;
};

VgaPhase PhaseAt(VgaFrames frame);
VgaFrames FrameAt(std::chrono::nanoseconds sinceStart);
// How long from `sinceStart` until `screen` looks different only because
// time passed (a blink or cursor half-cycle ends); nullopt when nothing on
// it blinks and no cursor shows, so that a caller sets no timer.
std::optional<std::chrono::nanoseconds> UntilPhaseChange(const Screen& screen,
                                                         std::chrono::nanoseconds sinceStart);

// Cells drawn by one Draw, as runs of columns on a row.
struct CellRun {
  int row = 1;  // 1-25
  int firstColumn = 1;
  int lastColumn = 1;
  friend bool operator==(const CellRun&, const CellRun&) = default;
};

class PixelRenderer {
 public:
  explicit PixelRenderer(const GlyphSet& glyphs);

  // Brings the picture up to `screen` in `phase`, redrawing only the cells
  // whose look changed (every cell the first time); returns those cells, in
  // row order, none when nothing changed.
  const std::vector<CellRun>& Draw(const Screen& screen, VgaPhase phase);
  // R, G, B, A for each pixel, row by row from the top left.
  std::span<const std::uint8_t> Rgba() const { return pixels_; }

 private:
  // What decides a cell's pixels.
  struct Look {
    std::uint8_t glyph = 0;
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    bool glyphShown = false;
    bool cursor = false;
    friend bool operator==(const Look&, const Look&) = default;
  };

  static Look LookOf(const Screen& screen, int row, int column, VgaPhase phase);
  void DrawCell(int row, int column, const Look& look);

  const GlyphSet& glyphs_;
  std::vector<std::uint8_t> pixels_;
  std::array<std::optional<Look>, Screen::kRows * Screen::kColumns> shown_{};
  std::vector<CellRun> drawn_;
};

// The whole picture of `screen` in `phase` (tests, pictures).
std::vector<std::uint8_t> RenderPicture(const GlyphSet& glyphs, const Screen& screen,
                                        VgaPhase phase);

}  // namespace console
