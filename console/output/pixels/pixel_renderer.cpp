/*
 * Paints a Screen into an RGBA buffer and works out which blink and cursor phase a moment falls
 * in. Draw reduces each cell to a Look, compares it with the one last painted there and repaints
 * where they differ, so the buffer and the stored Looks must change together. Elapsed time becomes
 * a frame in FrameAt and a phase in PhaseAt, which Draw takes as an argument; UntilPhaseChange
 * tells how long that phase holds for a given screen.
 */
#include "pixel_renderer.h"

#include <algorithm>
#include <cstring>

#include "palette.h"

namespace console {
namespace {

constexpr int kGlyphWidth = 8;
constexpr int kFirstCursorLine = 13;
constexpr int kLastCursorLine = 14;
constexpr std::uint8_t kFirstLineDrawing = 0xC0;
constexpr std::uint8_t kLastLineDrawing = 0xDF;

bool RepeatsEighthColumn(std::uint8_t glyph) {
  return glyph >= kFirstLineDrawing && glyph <= kLastLineDrawing;
}

// The glyph row as nine pixels, the leftmost in bit 8.
unsigned NinePixels(std::uint8_t glyphRow, std::uint8_t glyph) {
  // The shift leaves bit 0, the ninth pixel, clear: a row of 0x01 becomes 0x002, or 0x003 for a
  // line-drawing glyph.
  unsigned pixels = unsigned{glyphRow} << 1;
  if (RepeatsEighthColumn(glyph)) pixels |= glyphRow & 1u;
  return pixels;
}

// A colour's pixel, opaque, as the word whose bytes in memory are R, G, B,
// A whatever the machine's byte order: one store a pixel, not four (the
// page's first picture writes 288,000 of them).
std::uint32_t PixelWord(std::uint32_t rgb) {
  const std::uint8_t bytes[kBytesPerPixel] = {static_cast<std::uint8_t>(rgb >> 16),
                                              static_cast<std::uint8_t>(rgb >> 8),
                                              static_cast<std::uint8_t>(rgb), 0xFF};
  std::uint32_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace

VgaPhase PhaseAt(VgaFrames frame) {
  std::int64_t count = frame.count();
  // Frame 20: 20 % 32 = 20 is not below 16, so blinking glyphs are hidden; 20 % 16 = 4 is below 8,
  // so the cursor shows.
  return {count % kBlinkCycleFrames < kBlinkCycleFrames / 2,
          count % kCursorCycleFrames < kCursorCycleFrames / 2};
}

VgaFrames FrameAt(std::chrono::nanoseconds sinceStart) {
  return std::chrono::floor<VgaFrames>(sinceStart);
}

std::optional<std::chrono::nanoseconds> UntilPhaseChange(const Screen& screen,
                                                         std::chrono::nanoseconds sinceStart) {
  bool blinking = false;
  for (int row = 1; row <= Screen::kRows && !blinking; ++row)
    for (int column = 1; column <= Screen::kColumns && !blinking; ++column)
      blinking = screen.At(row, column).colour.blink;
  std::optional<int> halfCycle;
  if (blinking) halfCycle = kBlinkCycleFrames / 2;
  // Must come after the blink: the cursor's 8 frames divide the blink's 16, so waiting for the
  // shorter half-cycle misses no blink change.
  if (screen.CursorVisible()) halfCycle = kCursorCycleFrames / 2;
  if (!halfCycle) return std::nullopt;
  std::int64_t frame = FrameAt(sinceStart).count();
  // The next multiple of the half-cycle after the current frame: at frame 21 with 16, (21 / 16 +
  // 1) * 16 = 32. On a boundary it gives the following one, so the wait is not zero.
  VgaFrames next((frame / *halfCycle + 1) * *halfCycle);
  // Rounded up because a frame is no whole number of nanoseconds; rounded down, the wait could end
  // while FrameAt still gives the old frame.
  return std::chrono::ceil<std::chrono::nanoseconds>(next) - sinceStart;
}

// Keeps a reference to the glyphs, so the set must outlive the renderer.
PixelRenderer::PixelRenderer(const GlyphSet& glyphs)
    : glyphs_(glyphs), pixels_(std::size_t{kPictureWidth} * kPictureHeight * kBytesPerPixel) {}

PixelRenderer::Look PixelRenderer::LookOf(const Screen& screen, int row, int column,
                                          VgaPhase phase) {
  const Cell& cell = screen.At(row, column);
  // A column past the last counts as the last, which keeps the cursor inside the picture.
  bool cursorHere = screen.CursorVisible() && phase.cursorShown && screen.Row() == row &&
                    std::min(screen.Column(), Screen::kColumns) == column;
  // A cell that does not blink ignores the phase, so its Look stays equal and it is not repainted
  // when the phase flips.
  return {cell.glyph, cell.colour.foreground, cell.colour.background,
          !cell.colour.blink || phase.blinkShown, cursorHere};
}

void PixelRenderer::DrawCell(int row, int column, const Look& look) {
  const std::uint32_t foreground = PixelWord(kVgaPalette[look.foreground & 15]);
  const std::uint32_t background = PixelWord(kVgaPalette[look.background & 15]);
  const Glyph& glyph = glyphs_[look.glyph];
  for (int line = 0; line < kCellHeight; ++line) {
    unsigned lit = look.glyphShown ? NinePixels(glyph[line], look.glyph) : 0;
    // Set after the glyph, so the cursor shows even while a blinking glyph is hidden; 0x1FF lights
    // all nine columns.
    if (look.cursor && line >= kFirstCursorLine && line <= kLastCursorLine) lit = 0x1FF;
    int y = (row - 1) * kCellHeight + line;
    std::uint8_t* pixel =
        &pixels_[(std::size_t(y) * kPictureWidth + (column - 1) * kCellWidth) * kBytesPerPixel];
    // x = 0 tests bit 8, the leftmost pixel, and x = 8 tests bit 0.
    for (int x = 0; x < kCellWidth; ++x, pixel += kBytesPerPixel)
      std::memcpy(pixel, (lit >> (kGlyphWidth - x)) & 1u ? &foreground : &background,
                  kBytesPerPixel);
  }
}

const std::vector<CellRun>& PixelRenderer::Draw(const Screen& screen, VgaPhase phase) {
  // The returned reference is to this member, so a caller's list lasts only until the next Draw.
  drawn_.clear();
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      Look look = LookOf(screen, row, column, phase);
      std::optional<Look>& shown = shown_[(row - 1) * Screen::kColumns + (column - 1)];
      if (shown == look) continue;
      DrawCell(row, column, look);
      shown = look;
      // The row test matters: without it, changes at row 5 column 3 and then row 6 column 4 would
      // join into one run.
      if (!drawn_.empty() && drawn_.back().row == row && drawn_.back().lastColumn == column - 1)
        drawn_.back().lastColumn = column;
      else
        drawn_.push_back({row, column, column});
    }
  }
  return drawn_;
}

std::vector<std::uint8_t> RenderPicture(const GlyphSet& glyphs, const Screen& screen,
                                        VgaPhase phase) {
  PixelRenderer renderer(glyphs);
  renderer.Draw(screen, phase);
  std::span<const std::uint8_t> pixels = renderer.Rgba();
  // Copied, because the span views the local renderer's buffer, which is gone after the return.
  return {pixels.begin(), pixels.end()};
}

}  // namespace console
