// The text mode's rules on a small made-up font, so that each rule shows
// by itself: the ninth column, the palette, blink and the cursor by frame,
// and what a redraw touches.
#include "pixel_renderer.h"

#include <gtest/gtest.h>

#include "palette.h"

namespace console {
namespace {

// Every glyph lights its rightmost column only on line 0 and the whole row
// on line 5, so the ninth column and the glyph's own pixels are both seen.
GlyphSet TestGlyphs() {
  GlyphSet glyphs{};
  for (Glyph& glyph : glyphs) {
    glyph[0] = 0x01;
    glyph[5] = 0xFF;
  }
  // A blank space glyph leaves a cell showing its background alone, unless the cursor is on it.
  glyphs[' '] = {};
  return glyphs;
}

// At namespace scope because each PixelRenderer keeps a reference to its glyph set.
const GlyphSet kGlyphs = TestGlyphs();

// Packs the bytes back into red, green, blue from the top, the form the palette entries have, and
// checks on the way that the pixel is opaque.
std::uint32_t PixelAt(std::span<const std::uint8_t> rgba, int x, int y) {
  const std::uint8_t* pixel = &rgba[(std::size_t(y) * kPictureWidth + x) * kBytesPerPixel];
  EXPECT_EQ(pixel[3], 0xFF);
  return std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
}

// The cell's pixel at (x, y) within it.
std::uint32_t CellPixel(std::span<const std::uint8_t> rgba, int row, int column, int x, int y) {
  return PixelAt(rgba, (column - 1) * kCellWidth + x, (row - 1) * kCellHeight + y);
}

// The cursor is put on the cell even when hidden. Row and column differ, so a mix-up of the two
// would show.
Screen OneCell(std::uint8_t glyph, Colour colour, bool cursor = false) {
  Screen screen;
  screen.At(3, 4) = {glyph, colour};
  screen.MoveTo(3, 4);
  screen.SetCursorVisible(cursor);
  return screen;
}

TEST(PixelRenderer, NinthColumnRepeatsTheEighthOnlyForLineDrawingGlyphs) {
  struct Case {
    std::uint8_t glyph;
    bool repeats;
  };
  // Both ends of the range 0xC0 to 0xDF, and the glyph just outside each.
  const Case cases[] = {{0xB3, false}, {0xBF, false}, {0xC0, true},
                        {0xC4, true},  {0xDF, true},  {0xE0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.glyph));
    // A colour is foreground, blink, background. The empty phase takes its defaults, with blinking
    // glyphs and cursor both shown.
    auto rgba = RenderPicture(kGlyphs, OneCell(c.glyph, {14, false, 1}), {});
    EXPECT_EQ(CellPixel(rgba, 3, 4, 7, 0), kVgaPalette[14]);
    EXPECT_EQ(CellPixel(rgba, 3, 4, 8, 0), c.repeats ? kVgaPalette[14] : kVgaPalette[1]);
    EXPECT_EQ(CellPixel(rgba, 3, 4, 6, 0), kVgaPalette[1]);
  }
}

TEST(PixelRenderer, CellsTakeThePaletteAndTheirPlace) {
  Screen screen;
  screen.At(25, 80) = {'X', {15, false, 4}};
  auto rgba = RenderPicture(kGlyphs, screen, {});
  EXPECT_EQ(CellPixel(rgba, 25, 80, 0, 5), kVgaPalette[15]);
  EXPECT_EQ(CellPixel(rgba, 25, 80, 0, 4), kVgaPalette[4]);
  // The picture's last pixel: x = 79 * 9 + 8 = 719, y = 24 * 16 + 15 = 399.
  EXPECT_EQ(CellPixel(rgba, 25, 80, 8, 15), kVgaPalette[4]);
  screen.At(1, 1).glyph = 'Y';  // the cleared screen's grey on black
  rgba = RenderPicture(kGlyphs, screen, {});
  EXPECT_EQ(CellPixel(rgba, 1, 1, 3, 5), kVgaPalette[7]);
  EXPECT_EQ(CellPixel(rgba, 1, 1, 3, 6), kVgaPalette[0]);
}

TEST(PixelRenderer, PhasesFollowTheVgaFrameCounter) {
  struct Case {
    std::int64_t frame;
    VgaPhase phase;
  };
  // Frames on both sides of the changes at 8, 16 and 32; at 32 both cycles start over together.
  const Case cases[] = {{0, {true, true}},    {7, {true, true}},   {8, {true, false}},
                        {15, {true, false}},  {16, {false, true}}, {24, {false, false}},
                        {31, {false, false}}, {32, {true, true}}};
  for (const Case& c : cases) EXPECT_EQ(PhaseAt(VgaFrames(c.frame)), c.phase) << c.frame;
  // 228 ms is 15.96 frames and 229 ms is 16.03, so a frame counts only once it has begun.
  EXPECT_EQ(FrameAt(std::chrono::milliseconds(228)).count(), 15);
  EXPECT_EQ(FrameAt(std::chrono::milliseconds(229)).count(), 16);
}

TEST(PixelRenderer, BlinkingGlyphShowsInTheFirstHalfOnly) {
  Screen screen = OneCell('A', {12, true, 2});
  auto shown = RenderPicture(kGlyphs, screen, PhaseAt(VgaFrames(3)));
  auto hidden = RenderPicture(kGlyphs, screen, PhaseAt(VgaFrames(20)));
  EXPECT_EQ(CellPixel(shown, 3, 4, 0, 5), kVgaPalette[12]);
  // Every pixel, the ninth column included, falls back to the background.
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x) ASSERT_EQ(CellPixel(hidden, 3, 4, x, y), kVgaPalette[2]);
}

TEST(PixelRenderer, CursorIsScanLines13And14InTheForegroundHalfTheTime) {
  // The space glyph is empty, so a foreground pixel can come only from the cursor.
  Screen screen = OneCell(' ', {10, false, 1}, true);
  auto on = RenderPicture(kGlyphs, screen, PhaseAt(VgaFrames(0)));
  auto off = RenderPicture(kGlyphs, screen, PhaseAt(VgaFrames(8)));
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      bool cursorLine = y == 13 || y == 14;
      ASSERT_EQ(CellPixel(on, 3, 4, x, y), cursorLine ? kVgaPalette[10] : kVgaPalette[1]);
      ASSERT_EQ(CellPixel(off, 3, 4, x, y), kVgaPalette[1]);
    }
  }
  // Right after a write into column 80 the cursor stands on column 80.
  screen.MoveTo(7, 80);
  screen.WriteText(" ");
  auto edge = RenderPicture(kGlyphs, screen, {});
  // The written space lights nothing, so grey here is the cursor; with the cursor hidden, the same
  // pixel is black below.
  EXPECT_EQ(CellPixel(edge, 7, 80, 4, 13), kVgaPalette[7]);
  screen.SetCursorVisible(false);
  EXPECT_EQ(CellPixel(RenderPicture(kGlyphs, screen, {}), 7, 80, 4, 13), kVgaPalette[0]);
}

TEST(PixelRenderer, RedrawsOnlyTheCellsWhoseLookChanged) {
  PixelRenderer renderer(kGlyphs);
  Screen screen;
  // Hidden so that the first draws compare cells alone, without a cursor in any Look.
  screen.SetCursorVisible(false);
  screen.At(2, 10) = {'B', {7, true, 0}};
  // The first draw paints all 2000 cells, but neighbours join, which leaves one run for each of
  // the 25 rows.
  EXPECT_EQ(renderer.Draw(screen, {}).size(), std::size_t{Screen::kRows});
  EXPECT_TRUE(renderer.Draw(screen, {}).empty());
  screen.At(5, 3) = {'x', {}};
  screen.At(5, 4) = {'y', {}};
  screen.At(9, 80) = {'z', {}};
  // Columns 3 and 4 are neighbours and come back as one run; the cell on row 9 is a run of its
  // own.
  EXPECT_EQ(renderer.Draw(screen, {}), (std::vector<CellRun>{{5, 3, 4}, {9, 80, 80}}));
  // A colour that cannot be seen still changes the look; the blink half
  // changes only the blinking cell; the cursor its own cell.
  EXPECT_EQ(renderer.Draw(screen, {false, true}), (std::vector<CellRun>{{2, 10, 10}}));
  // The cursor was hidden until now, so there is no old place to repaint and only the cell under
  // it is drawn. The phase stays the same as in the draw before, which keeps the blinking cell out
  // of the result.
  screen.SetCursorVisible(true);
  screen.MoveTo(20, 40);
  EXPECT_EQ(renderer.Draw(screen, {false, true}), (std::vector<CellRun>{{20, 40, 40}}));
  EXPECT_TRUE(renderer.Draw(screen, {false, true}).empty());
}

TEST(PixelRenderer, NextPhaseChangeOnlyWhereSomethingAnimates) {
  using std::chrono::milliseconds;
  Screen still;
  still.SetCursorVisible(false);
  // With nothing animated there is no next change, whatever the time.
  EXPECT_FALSE(UntilPhaseChange(still, milliseconds(5)));

  // Copied from the still screen with its hidden cursor, so only the blink can set the wait.
  Screen blinking = still;
  blinking.At(1, 1).colour.blink = true;
  auto untilBlink = UntilPhaseChange(blinking, milliseconds(0));
  ASSERT_TRUE(untilBlink);
  EXPECT_EQ(FrameAt(*untilBlink).count(), 16);
  // A nanosecond less would still be frame 15, so the wait is the shortest that reaches the
  // change.
  EXPECT_EQ(FrameAt(*untilBlink - std::chrono::nanoseconds(1)).count(), 15);
  // 300 ms is frame 21, in the hidden half that ends at frame 32. The result counts from the
  // moment passed in, so that moment is added back before the check.
  auto fromLater = UntilPhaseChange(blinking, milliseconds(300));
  ASSERT_TRUE(fromLater);
  EXPECT_EQ(FrameAt(milliseconds(300) + *fromLater).count(), 32);

  // Still has the blinking cell, so this shows that the cursor's shorter half-cycle wins: frame 8,
  // not 16.
  Screen cursor = blinking;
  cursor.SetCursorVisible(true);
  auto untilCursor = UntilPhaseChange(cursor, milliseconds(0));
  ASSERT_TRUE(untilCursor);
  EXPECT_EQ(FrameAt(*untilCursor).count(), 8);
}

}  // namespace
}  // namespace console
