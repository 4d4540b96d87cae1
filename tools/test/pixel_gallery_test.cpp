// The pixel renderer on every gallery screen against the VGA's own 9-dot
// glyphs (Px IBM VGA9 as FreeType draws it, read when the test runs, apart
// from the build's conversion of the font), and against ansilove's 9-pixel
// cells (-b 9) for the glyphs both draw alike. The two fonts are not quite the same drawing: ours
// is fonts-pc's conversion of the IBM VGA's ROM font (its licence allows it; ansilove's built-in
// one is not ours to take), and some 30 glyphs differ between the two dumps, so a cell is compared
// pixel for pixel wherever both draw its glyph alike on a sheet of every glyph, the ninth column
// included, and elsewhere by geometry and colours: every pixel in the
// cell's foreground or background, in both pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "ans_file.h"
#include "ansilove.h"
#include "console_font.h"
#include "gallery.h"
#include "palette.h"
#include "pixel_renderer.h"
#include "png_image.h"
#include "scratch_directory.h"

namespace tools {
namespace {

using testing_support::ScratchDirectory;

using console::kCellHeight;
using console::kCellWidth;

test::RgbImage DrawWithAnsilove(const ScratchDirectory& scratch, const console::Screen& screen) {
  std::filesystem::path ans = scratch.Path() / "screen.ans";
  std::filesystem::path png = scratch.Path() / "screen.png";
  std::filesystem::remove(png);
  std::ofstream(ans, std::ios::binary) << AnsFile(screen, Sauce{});
  RenderWithAnsilove(ans, png, BlinkAs::kBlink, kCellWidth);
  std::optional<test::RgbImage> image = test::ReadPng(png);
  if (!image) throw std::runtime_error("ansilove's picture is no PNG");
  return *image;
}

// Ansilove ignores blink without iCE colours and draws no cursor: the
// first half of the blink cycle, the cursor off.
std::vector<std::uint32_t> OurPicture(const console::Screen& screen) {
  std::vector<std::uint8_t> rgba =
      console::RenderPicture(console::BuiltInGlyphs(), screen, {true, false});
  std::vector<std::uint32_t> pixels;
  for (std::size_t i = 0; i < rgba.size(); i += console::kBytesPerPixel)
    pixels.push_back(std::uint32_t{rgba[i]} << 16 | std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2]);
  return pixels;
}

bool SameCell(const test::RgbImage& theirs, const std::vector<std::uint32_t>& ours, int row,
              int column) {
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x) {
      int px = (column - 1) * kCellWidth + x;
      int py = (row - 1) * kCellHeight + y;
      if (theirs.At(px, py) != ours[std::size_t(py) * console::kPictureWidth + px]) return false;
    }
  return true;
}

bool OnlyCellColours(const test::RgbImage& theirs, const std::vector<std::uint32_t>& ours,
                     const console::Cell& cell, int row, int column) {
  std::uint32_t foreground = console::kVgaPalette[cell.colour.foreground];
  std::uint32_t background = console::kVgaPalette[cell.colour.background];
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x) {
      int px = (column - 1) * kCellWidth + x;
      int py = (row - 1) * kCellHeight + y;
      for (std::uint32_t pixel :
           {theirs.At(px, py), ours[std::size_t(py) * console::kPictureWidth + px]})
        if (pixel != foreground && pixel != background) return false;
    }
  return true;
}

// Each byte's 9 x 16 glyph, the leftmost column in bit 8, from
// vga9_glyphs.py; nullopt when it cannot run.
using NineDotGlyphs = std::array<std::array<std::uint16_t, kCellHeight>, 256>;

std::optional<NineDotGlyphs> ReadNineDotGlyphs() {
  std::string command = "/usr/bin/python3 " QOR_SOURCE_DIR
                        "/tools/test/vga9_glyphs.py /usr/share/fonts/pc/Px_IBM_VGA9.ttf";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
    text.append(buffer, got);
  if (::pclose(pipe.release()) != 0) return std::nullopt;
  NineDotGlyphs glyphs{};
  std::istringstream lines(text);
  for (auto& glyph : glyphs)
    for (std::uint16_t& row : glyph)
      if (!(lines >> std::hex >> row)) return std::nullopt;
  return glyphs;
}

// The screen as the VGA draws it with those glyphs: every cell its glyph's
// nine columns in the foreground on the background, blinking glyphs shown,
// no cursor.
std::vector<std::uint32_t> NineDotPicture(const NineDotGlyphs& glyphs,
                                          const console::Screen& screen) {
  std::vector<std::uint32_t> pixels(std::size_t(console::kPictureWidth) * console::kPictureHeight);
  for (int row = 1; row <= console::Screen::kRows; ++row)
    for (int column = 1; column <= console::Screen::kColumns; ++column) {
      const console::Cell& cell = screen.At(row, column);
      for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
          bool ink = (glyphs[cell.glyph][y] >> (kCellWidth - 1 - x)) & 1;
          std::size_t at = std::size_t((row - 1) * kCellHeight + y) * console::kPictureWidth +
                           std::size_t((column - 1) * kCellWidth + x);
          pixels[at] = console::kVgaPalette[ink ? cell.colour.foreground : cell.colour.background];
        }
    }
  return pixels;
}

TEST(PixelRendererAgainstTheVgaFont, EveryGalleryScreen) {
  std::optional<NineDotGlyphs> glyphs = ReadNineDotGlyphs();
  ASSERT_TRUE(glyphs) << "Px IBM VGA9 cannot be read (apt-get install fonts-pc python3-pil)";
  for (const GalleryScreen& gallery : Gallery()) {
    SCOPED_TRACE(std::string(gallery.name));
    console::Screen screen = Paint(gallery);
    std::vector<std::uint32_t> want = NineDotPicture(*glyphs, screen);
    std::vector<std::uint32_t> got = OurPicture(screen);
    int faults = 0;
    for (std::size_t at = 0; at < want.size() && faults < 5; ++at)
      if (got[at] != want[at]) {
        ++faults;
        const console::Cell& cell = screen.At(int(at / console::kPictureWidth) / kCellHeight + 1,
                                              int(at % console::kPictureWidth) / kCellWidth + 1);
        ADD_FAILURE() << "pixel " << at % console::kPictureWidth << ", "
                      << at / console::kPictureWidth << ": glyph 0x" << std::hex << int(cell.glyph);
      }
  }
}

class PixelRendererAgainstAnsilove : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!AnsiloveAvailable())
      GTEST_SKIP() << "ansilove is not installed (apt-get install ansilove)";
  }

  // The glyphs both draw alike: a sheet of every byte a viewer draws,
  // white on black, one cell each.
  std::set<int> AlikeGlyphs() {
    console::Screen sheet;
    int index = 0;
    for (int byte = 1; byte < 256; ++byte) {
      if (Cp437LookAlike(static_cast<std::uint8_t>(byte)) != byte) continue;
      sheet.At(index / 64 + 1, index % 64 + 1) = {static_cast<std::uint8_t>(byte), {15, false, 0}};
      ++index;
    }
    test::RgbImage theirs = DrawWithAnsilove(scratch_, sheet);
    std::vector<std::uint32_t> ours = OurPicture(sheet);
    std::set<int> alike;
    for (int row = 1; row <= console::Screen::kRows; ++row)
      for (int column = 1; column <= console::Screen::kColumns; ++column)
        if (SameCell(theirs, ours, row, column)) alike.insert(sheet.At(row, column).glyph);
    return alike;
  }

  ScratchDirectory scratch_;
};

TEST_F(PixelRendererAgainstAnsilove, EveryGalleryScreen) {
  std::set<int> alike = AlikeGlyphs();
  // The glyphs the two dumps of the ROM draw differently (a shifted accent,
  // a broken bar, another v); every other one must be pixel for pixel the
  // same, the line-drawing glyphs with their ninth column among them.
  const std::set<int> drawnOtherwise = {0x60, 0x66, 0x76, 0x7C, 0x7E, 0x80, 0x87, 0x8F, 0x90,
                                        0x91, 0x9B, 0x9F, 0xA6, 0xA7, 0xAB, 0xAC, 0xE0, 0xE2,
                                        0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xEA, 0xED, 0xEE, 0xF1,
                                        0xF5, 0xF6, 0xFA, 0xFC, 0xFD, 0xFE};
  // And the VGA's 9-dot alternates, which ansilove draws as their 8-dot
  // glyphs even with -b 9 (the test above holds them to the VGA's own).
  const std::set<int> nineDotAlternates = {0x1D, 0x30, 0x4D, 0x54, 0x56, 0x57, 0x58,
                                           0x59, 0x5A, 0x6D, 0x77, 0x78, 0x9D, 0x9E};
  for (int byte = 1; byte < 256; ++byte) {
    bool onSheet = Cp437LookAlike(static_cast<std::uint8_t>(byte)) == byte;
    if (onSheet && !drawnOtherwise.count(byte) && !nineDotAlternates.count(byte)) {
      EXPECT_TRUE(alike.count(byte)) << "glyph " << byte;
    }
  }
  int fullCells = 0;
  int colourCells = 0;
  for (const GalleryScreen& gallery : Gallery()) {
    SCOPED_TRACE(std::string(gallery.name));
    console::Screen screen = Paint(gallery);
    test::RgbImage theirs = DrawWithAnsilove(scratch_, screen);
    ASSERT_EQ(theirs.width, console::kPictureWidth);
    ASSERT_EQ(theirs.height, console::kPictureHeight);
    std::vector<std::uint32_t> ours = OurPicture(screen);
    int faults = 0;
    for (int row = 1; row <= console::Screen::kRows && faults < 5; ++row)
      for (int column = 1; column <= console::Screen::kColumns && faults < 5; ++column) {
        const console::Cell& cell = screen.At(row, column);
        bool full = alike.count(cell.glyph) > 0 || cell.colour.foreground == cell.colour.background;
        bool right = full ? SameCell(theirs, ours, row, column)
                          : OnlyCellColours(theirs, ours, cell, row, column);
        (full ? fullCells : colourCells) += 1;
        if (!right) {
          ++faults;
          ADD_FAILURE() << "row " << row << ", column " << column << ": glyph 0x" << std::hex
                        << int(cell.glyph) << std::dec << (full ? " pixel for pixel" : " colours");
        }
      }
  }
  std::printf("cells compared pixel for pixel: %d, by colours only: %d; glyphs drawn alike: %zu\n",
              fullCells, colourCells, alike.size());
  EXPECT_GT(fullCells, colourCells);
}

}  // namespace
}  // namespace tools
