// Draws appgen's finished screens as SVG pictures for the documentation:
//
//   screen_pictures OUTPUT_DIRECTORY
//
// Each picture runs its screen scripts on the virtual screen, exactly as the
// tests do, and draws the cells it ends with. Block and shading glyphs are
// drawn as shapes: fonts disagree on their size, and a gap between two
// blocks would break the artwork into stripes.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "cp437.h"
#include "kind_selector.h"
#include "question_pages.h"
#include "screens.h"
#include "scripted_device.h"
#include "widgets.h"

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

// The start of the panel key prompt: the picture shows it waiting.
void DrawPanelKeyPrompt(console::Console& console) {
  std::vector<appgen::DrawOp> prompt = appgen::PanelKeyPromptScript();
  for (const appgen::DrawOp& op : prompt) {
    if (std::holds_alternative<appgen::WaitKeyOp>(op)) break;
    appgen::RunScript(console, appgen::Script(&op, 1));
  }
}

void TitleScreen(console::Console& console) {
  appgen::RunScript(console, appgen::screens::kTitleScreen);
  appgen::RunScript(console, appgen::screens::kIntroPanel);
}

void TitleWithIntro(console::Console& console) {
  TitleScreen(console);
  DrawPanelKeyPrompt(console);
}

void MenuPanel(console::Console& console) {
  TitleScreen(console);
  appgen::PanelKeyPrompt(console);
  appgen::PanelEraser(console);
  appgen::RunScript(console, appgen::screens::kMenuPanel);
  appgen::HighlightMenuItem(console, appgen::Kind::kArtist);
}

void QuestionPage(console::Console& console) {
  TitleScreen(console);
  appgen::PanelKeyPrompt(console);
  appgen::PanelEraser(console);
  appgen::DrawQuestionPage(console, appgen::QuestionPagesOf(appgen::Kind::kArtist).front());
}

void LogoScreen(console::Console& console) {
  appgen::RunScript(console, appgen::screens::kLogoScreen);
  appgen::BottomKeyPrompt(console);
}

void DistroListScreen(console::Console& console) {
  appgen::RunScript(console, appgen::screens::kDistroListScreen);
  appgen::BottomKeyPrompt(console);
}

void GreetingsScreen(console::Console& console) {
  appgen::RunScript(console, appgen::screens::kGreetingsScreen);
  appgen::CentreKeyPrompt(console);
}

struct Picture {
  const char* fileName;
  void (*paint)(console::Console&);
};

constexpr Picture kPictures[] = {
    {"title_screen.svg", TitleWithIntro},         {"menu_panel.svg", MenuPanel},
    {"question_page.svg", QuestionPage},          {"logo_screen.svg", LogoScreen},
    {"distro_list_screen.svg", DistroListScreen}, {"greetings_screen.svg", GreetingsScreen},
};

// Every key prompt on the way to the picture gets one Enter.
console::Screen Paint(const Picture& picture) {
  testing_support::ScriptedDevice device;
  for (int prompt = 0; prompt < 4; ++prompt) device.Then({testing_support::kEnter});
  console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
  picture.paint(console);
  return console.screen();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: screen_pictures OUTPUT_DIRECTORY\n";
    return 2;
  }
  for (const Picture& picture : kPictures) {
    std::string path = std::string(argv[1]) + "/" + picture.fileName;
    std::ofstream file(path, std::ios::binary);
    file << Svg(Paint(picture));
    if (!file) {
      std::cerr << path << ": cannot write the picture\n";
      return 1;
    }
  }
  return 0;
}
