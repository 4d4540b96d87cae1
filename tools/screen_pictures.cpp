// Draws the finished screens of both programs for the documentation:
//
//   screen_pictures OUTPUT_DIRECTORY
//
// writes svg/, ans/, png/ and casts/ under the directory. Each picture runs
// its program on the virtual screen, exactly as the tests do, and draws the
// cells it ends with. In the SVG, block and shading glyphs are drawn as
// shapes: fonts disagree on their size, and a gap between two blocks would
// break the artwork into stripes.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ans_file.h"
#include "ansilove.h"
#include "console.h"
#include "cp437.h"
#include "gallery.h"
#include "recordings.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kScale = 2;

constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

constexpr std::uint8_t kLightShade = 0xB0;
constexpr std::uint8_t kMediumShade = 0xB1;
constexpr std::uint8_t kDarkShade = 0xB2;
constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kLowerHalf = 0xDC;
constexpr std::uint8_t kUpperHalf = 0xDF;

bool IsShade(std::uint8_t glyph) { return glyph >= kLightShade && glyph <= kDarkShade; }
bool IsBlock(std::uint8_t glyph) {
  return IsShade(glyph) || glyph == kFullBlock || glyph == kLowerHalf || glyph == kUpperHalf;
}

int X(int column) { return (column - 1) * kCellWidth; }
int Y(int row) { return (row - 1) * kCellHeight; }

std::string PatternId(std::uint8_t shade, int foreground) {
  return "shade" + std::to_string(shade - kLightShade) + "-" + std::to_string(foreground);
}

// The lit pixels of one 4 x 2 tile of each shading glyph, as in the PC font:
// a quarter, a half and three quarters of the cell in the foreground.
std::vector<std::pair<int, int>> ShadePixels(std::uint8_t shade) {
  if (shade == kLightShade) return {{0, 0}, {2, 1}};
  if (shade == kMediumShade) return {{0, 0}, {2, 0}, {1, 1}, {3, 1}};
  return {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {3, 1}};
}

std::string Pattern(std::uint8_t shade, int foreground) {
  std::ostringstream out;
  out << "<pattern id=\"" << PatternId(shade, foreground)
      << "\" width=\"4\" height=\"2\" patternUnits=\"userSpaceOnUse\">";
  for (auto [x, y] : ShadePixels(shade))
    out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"1\" height=\"1\" fill=\""
        << kPalette[foreground] << "\"/>";
  out << "</pattern>";
  return out.str();
}

std::string Rect(int x, int y, int width, int height, const std::string& fill) {
  std::ostringstream out;
  out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << width << "\" height=\"" << height
      << "\" fill=\"" << fill << "\"/>";
  return out.str();
}

std::string XmlEscaped(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// Paints one row in three layers: background runs, block glyph runs, and
// text runs (one <text> per run of one colour). Each glyph gets its cell's x;
// renderers that take only the first x still line up, because the font size
// gives the usual monospace advance of 0.6 em one cell.
class RowPainter {
 public:
  RowPainter(const console::Screen& screen, int row, std::set<std::pair<std::uint8_t, int>>& shades)
      : screen_(screen), row_(row), shades_(shades) {}

  void PaintBackground(std::ostream& out) const {
    for (int start = 1; start <= console::Screen::kColumns;) {
      int end = RunEnd(start, [&](const console::Cell& a, const console::Cell& b) {
        return a.colour.background == b.colour.background;
      });
      int background = screen_.At(row_, start).colour.background;
      if (background != 0)
        out << Rect(X(start), Y(row_), (end - start) * kCellWidth, kCellHeight,
                    kPalette[background]);
      start = end;
    }
  }

  void PaintBlocks(std::ostream& out) const {
    for (int start = 1; start <= console::Screen::kColumns;) {
      const console::Cell& first = screen_.At(row_, start);
      int end = RunEnd(start, [](const console::Cell& a, const console::Cell& b) {
        return a.glyph == b.glyph && a.colour.foreground == b.colour.foreground;
      });
      if (IsBlock(first.glyph)) PaintBlockRun(out, first, start, end);
      start = end;
    }
  }

  void PaintText(std::ostream& out) const {
    for (int start = 1; start <= console::Screen::kColumns;) {
      if (!IsText(screen_.At(row_, start).glyph)) {
        ++start;
        continue;
      }
      int end = RunEnd(start, [](const console::Cell& a, const console::Cell& b) {
        return IsText(b.glyph) && a.colour.foreground == b.colour.foreground;
      });
      PaintTextRun(out, start, end);
      start = end;
    }
  }

 private:
  static bool IsText(std::uint8_t glyph) { return !console::ShowsBlank(glyph) && !IsBlock(glyph); }

  // The column after the run that starts at `start`.
  template <typename Same>
  int RunEnd(int start, Same same) const {
    int end = start + 1;
    while (end <= console::Screen::kColumns && same(screen_.At(row_, start), screen_.At(row_, end)))
      ++end;
    return end;
  }

  void PaintBlockRun(std::ostream& out, const console::Cell& cell, int start, int end) const {
    int width = (end - start) * kCellWidth;
    int foreground = cell.colour.foreground;
    if (cell.glyph == kFullBlock) {
      out << Rect(X(start), Y(row_), width, kCellHeight, kPalette[foreground]);
    } else if (cell.glyph == kLowerHalf) {
      out << Rect(X(start), Y(row_) + kCellHeight / 2, width, kCellHeight / 2,
                  kPalette[foreground]);
    } else if (cell.glyph == kUpperHalf) {
      out << Rect(X(start), Y(row_), width, kCellHeight / 2, kPalette[foreground]);
    } else {
      shades_.insert({cell.glyph, foreground});
      out << Rect(X(start), Y(row_), width, kCellHeight,
                  "url(#" + PatternId(cell.glyph, foreground) + ")");
    }
  }

  void PaintTextRun(std::ostream& out, int start, int end) const {
    out << "<text y=\"" << Y(row_) + 12 << "\" x=\"";
    for (int column = start; column < end; ++column)
      out << (column == start ? "" : " ") << X(column);
    out << "\" fill=\"" << kPalette[screen_.At(row_, start).colour.foreground] << "\">";
    for (int column = start; column < end; ++column)
      out << XmlEscaped(console::Cp437Utf8(screen_.At(row_, column).glyph));
    out << "</text>";
  }

  const console::Screen& screen_;
  int row_;
  std::set<std::pair<std::uint8_t, int>>& shades_;
};

std::string Svg(const console::Screen& screen) {
  constexpr int width = console::Screen::kColumns * kCellWidth;
  constexpr int height = console::Screen::kRows * kCellHeight;
  std::set<std::pair<std::uint8_t, int>> shades;
  std::ostringstream body;
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    RowPainter painter(screen, row, shades);
    painter.PaintBackground(body);
    painter.PaintBlocks(body);
    painter.PaintText(body);
    body << "\n";
  }
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width * kScale << "\" height=\""
      << height * kScale << "\" viewBox=\"0 0 " << width << " " << height
      << "\" shape-rendering=\"crispEdges\">\n<defs>";
  for (auto [shade, foreground] : shades) svg << Pattern(shade, foreground);
  svg << "</defs>\n"
      << Rect(0, 0, width, height, kPalette[0]) << "\n"
      << "<g font-family=\"DejaVu Sans Mono, monospace\" font-size=\"13.3\">\n"
      << body.str() << "</g>\n</svg>\n";
  return svg.str();
}

// ---------------------------------------------------------------- gallery
// Every screen of the gallery as SVG, ANSI art with SAUCE and PNG (drawn
// from the ANSI art by ansilove), and the recorded runs as asciinema casts.

bool WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary);
  file << content;
  if (file) return true;
  std::cerr << path.string() << ": cannot write\n";
  return false;
}

tools::Sauce SauceFor(const tools::GalleryScreen& screen) {
  tools::Sauce sauce;
  sauce.title = screen.name;
  sauce.author = tools::kArtAuthor;
  sauce.group = tools::kArtGroup;
  sauce.date = tools::kReleaseDate;
  return sauce;
}

bool WriteGallery(const std::filesystem::path& directory) {
  for (const char* kind : {"svg", "ans", "png", "casts"})
    std::filesystem::create_directories(directory / kind);
  for (const tools::GalleryScreen& screen : tools::Gallery()) {
    std::string name(screen.name);
    console::Screen picture = tools::Paint(screen);
    std::filesystem::path ans = directory / "ans" / (name + ".ans");
    if (!WriteFile(directory / "svg" / (name + ".svg"), Svg(picture)) ||
        !WriteFile(ans, tools::AnsFile(picture, SauceFor(screen))))
      return false;
    tools::RenderWithAnsilove(ans, directory / "png" / (name + ".png"));
  }
  for (const tools::RecordedRun& run : tools::RecordedRuns()) {
    std::filesystem::path cast = directory / "casts" / (std::string(run.name) + ".cast");
    if (!WriteFile(cast, tools::CastText(run.record().cast))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: screen_pictures OUTPUT_DIRECTORY\n";
    return 2;
  }
  if (!tools::AnsiloveAvailable()) {
    std::cerr << "screen_pictures: the PNG pictures need ansilove (apt-get install ansilove)\n";
    return 1;
  }
  try {
    return WriteGallery(argv[1]) ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "screen_pictures: " << error.what() << "\n";
    return 1;
  }
}
