// The art files as a tool we did not write draws them: every cell of
// ansilove's picture of each screen shows the virtual screen's glyph,
// foreground and background in the VGA palette.
#include "gallery.h"

#include <gtest/gtest.h>

#include <bitset>
#include <fstream>
#include <map>
#include <string>

#include "ans_file.h"
#include "ansilove.h"
#include "palette.h"
#include "png_image.h"
#include "scratch_directory.h"

namespace tools {
namespace {

using testing_support::ScratchDirectory;

constexpr int kCellWidth = 8;  // ansilove's PC font without the ninth column
constexpr int kCellHeight = 16;
using GlyphMask = std::bitset<kCellWidth * kCellHeight>;

// Bytes that an ANSI viewer acts on instead of drawing them.
bool ActedOn(int byte) {
  return byte == 0x00 || byte == 0x07 || byte == 0x08 || byte == 0x09 || byte == 0x0A ||
         byte == 0x0D || byte == 0x1A || byte == 0x1B;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

test::RgbImage Draw(const ScratchDirectory& scratch, const std::string& ans, BlinkAs blink) {
  std::filesystem::path ansPath = scratch.Path() / "picture.ans";
  std::filesystem::path pngPath = scratch.Path() / "picture.png";
  std::filesystem::remove(pngPath);
  WriteBytes(ansPath, ans);
  RenderWithAnsilove(ansPath, pngPath, blink);
  std::optional<test::RgbImage> image = test::ReadPng(pngPath);
  if (!image) throw std::runtime_error("ansilove's picture is no PNG");
  return *image;
}

class AnsiloveDraws : public ::testing::Test {
 protected:
  static constexpr int kSheetColumns = 64;

  void SetUp() override {
    if (!AnsiloveAvailable())
      GTEST_SKIP() << "ansilove is not installed (apt-get install ansilove)";
    if (glyphs_.empty()) LearnGlyphs();
  }

  // The font's glyphs, from a file written by hand: every byte a viewer
  // draws, white on black, 64 to a row.
  void LearnGlyphs() {
    std::vector<int> bytes;
    for (int byte = 1; byte < 256; ++byte)
      if (!ActedOn(byte)) bytes.push_back(byte);
    std::string sheet = "\x1B[0;1;37m";
    for (std::size_t index = 0; index < bytes.size(); ++index) {
      sheet += static_cast<char>(bytes[index]);
      if (index % kSheetColumns == kSheetColumns - 1) sheet += "\r\n";
    }
    test::RgbImage image = Draw(scratch_, sheet, BlinkAs::kBlink);
    for (std::size_t index = 0; index < bytes.size(); ++index)
      glyphs_[bytes[index]] = MaskOf(image, int(index / kSheetColumns) + 1,
                                     int(index % kSheetColumns) + 1, console::kVgaPalette[15]);
  }

  static GlyphMask MaskOf(const test::RgbImage& image, int row, int column, std::uint32_t colour) {
    GlyphMask mask;
    for (int y = 0; y < kCellHeight; ++y)
      for (int x = 0; x < kCellWidth; ++x)
        mask[y * kCellWidth + x] =
            image.At((column - 1) * kCellWidth + x, (row - 1) * kCellHeight + y) == colour;
    return mask;
  }

  // Every pixel of a cell is its foreground or its background, and the
  // foreground's pixels are the glyph the file holds for the cell.
  void ExpectCells(const test::RgbImage& image, const console::Screen& screen, BlinkAs blink) {
    ASSERT_EQ(image.width, console::Screen::kColumns * kCellWidth);
    ASSERT_EQ(image.height, console::Screen::kRows * kCellHeight);
    int faults = 0;
    for (int row = 1; row <= console::Screen::kRows; ++row) {
      for (int column = 1; column <= console::Screen::kColumns && faults < 5; ++column) {
        const console::Cell& cell = screen.At(row, column);
        bool brightBackground = blink == BlinkAs::kBrightBackground && cell.colour.blink;
        std::uint32_t foreground = console::kVgaPalette[cell.colour.foreground];
        std::uint32_t background =
            console::kVgaPalette[cell.colour.background + (brightBackground ? 8 : 0)];
        GlyphMask lit = MaskOf(image, row, column, foreground);
        GlyphMask unlit = MaskOf(image, row, column, background);
        GlyphMask expected =
            foreground == background ? GlyphMask().set() : glyphs_.at(Cp437LookAlike(cell.glyph));
        bool right =
            (lit | unlit).all() && (foreground == background ? unlit.all() : lit == expected);
        if (!right) {
          ++faults;
          ADD_FAILURE() << "row " << row << ", column " << column << ": glyph 0x" << std::hex
                        << int(cell.glyph) << std::dec << " in " << int(cell.colour.foreground)
                        << (cell.colour.blink ? " blinking" : "") << " on "
                        << int(cell.colour.background) << " is drawn otherwise";
        }
      }
    }
  }

  void ExpectDrawnAsShown(const console::Screen& screen, std::string_view title) {
    Sauce sauce;
    sauce.title = title;
    std::string ans = AnsFile(screen, sauce);
    {
      SCOPED_TRACE("blink as blink");
      ExpectCells(Draw(scratch_, ans, BlinkAs::kBlink), screen, BlinkAs::kBlink);
    }
    {
      SCOPED_TRACE("blink shown as a bright background");
      ExpectCells(Draw(scratch_, ans, BlinkAs::kBrightBackground), screen,
                  BlinkAs::kBrightBackground);
    }
  }

  ScratchDirectory scratch_;
  static inline std::map<int, GlyphMask> glyphs_;
};

TEST_F(AnsiloveDraws, EveryGalleryScreenCellByCell) {
  int blinking = 0;
  for (const GalleryScreen& screen : Gallery()) {
    SCOPED_TRACE(std::string(screen.name));
    console::Screen picture = Paint(screen);
    for (int row = 1; row <= console::Screen::kRows; ++row)
      for (int column = 1; column <= console::Screen::kColumns; ++column)
        blinking += picture.At(row, column).colour.blink ? 1 : 0;
    ExpectDrawnAsShown(picture, screen.name);
  }
  EXPECT_GT(blinking, 0) << "no screen blinks, so the blink check saw nothing";
}

// Every byte a cell can hold, control bytes included, in every colour pair:
// the viewer draws each in its own cell and the layout holds.
TEST_F(AnsiloveDraws, EveryByteAndColourInItsOwnCell) {
  console::Screen screen;
  for (int index = 0; index < console::Screen::kRows * console::Screen::kColumns; ++index) {
    console::Cell& cell =
        screen.At(index / console::Screen::kColumns + 1, index % console::Screen::kColumns + 1);
    cell.glyph = static_cast<std::uint8_t>(index % 256);
    cell.colour = console::Colour{static_cast<std::uint8_t>(index % 16), index % 3 == 0,
                                  static_cast<std::uint8_t>((index / 16) % 8)};
  }
  ExpectDrawnAsShown(screen, "every byte");
}

}  // namespace
}  // namespace tools
