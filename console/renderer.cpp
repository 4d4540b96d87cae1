#include "renderer.h"

#include <algorithm>
#include <string_view>

#include "cp437.h"
#include "palette.h"

namespace console {
namespace {

constexpr int kRows = Screen::kRows;
constexpr int kColumns = Screen::kColumns;

// The fixed sequences of the list in renderer.h, in its order. Kept as
// character arrays so that the crash-path restore string can be joined from
// them at compile time.
constexpr char kAutowrapOff[] = "\x1b[?7l";
constexpr char kAutowrapOn[] = "\x1b[?7h";
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kResetAttributes[] = "\x1b[0m";
constexpr char kClearTerminal[] = "\x1b[2J";
constexpr char kCursorHome[] = "\x1b[H";
constexpr char kCarriageReturn[] = "\r";
constexpr char kWholeScrollRegion[] = "\x1b[r";
constexpr char kSaveCursor[] =
    "\x1b"
    "7";
constexpr char kRestoreCursor[] =
    "\x1b"
    "8";

template <std::size_t... Sizes>
constexpr auto Join(const char (&... parts)[Sizes]) {
  std::array<char, (Sizes + ... + 0) - sizeof...(Sizes) + 1> joined{};
  std::size_t at = 0;
  for (std::string_view part : {std::string_view(parts)...}) {
    for (char c : part) joined[at++] = c;
  }
  return joined;
}

// The scroll region is reset between a cursor save and restore because
// resetting it homes the cursor, and the prompt belongs at the cursor.
constexpr auto kEmergencyRestore = Join(kResetAttributes, kSaveCursor, kWholeScrollRegion,
                                        kRestoreCursor, kAutowrapOn, kShowCursor);

// No real cell has foreground 255, so this marks a cell whose look on the
// terminal is unknown and must be drawn.
constexpr Cell kUnknownCell{0, Colour{0xFF, false, 0xFF}};

int AnsiIndex(int pcColour) { return SwapPcAnsi(pcColour & 7); }

void AppendParameter(std::string& params, std::string_view piece) {
  if (!params.empty()) params += ';';
  params += piece;
}

std::string Rgb(int pcColour) {
  std::uint32_t rgb = kVgaPalette[static_cast<std::size_t>(pcColour)];
  std::string text = std::to_string(rgb >> 16);
  text += ';';
  text += std::to_string((rgb >> 8) & 0xFF);
  text += ';';
  text += std::to_string(rgb & 0xFF);
  return text;
}

// CSI, the parameters, the final byte.
std::string Control(std::string_view parameters, char final) {
  std::string text = "\x1b[";
  text += parameters;
  text += final;
  return text;
}

// The rows of the picture, so that scrolling moves no row below it.
std::string PictureScrollRegion() { return Control("1;" + std::to_string(kRows), 'r'); }

std::string Relative(int count, char final) {
  return Control(count == 1 ? std::string() : std::to_string(count), final);
}

std::string CursorPosition(int row, int column) {
  if (row == 1 && column == 1) return kCursorHome;
  std::string parameters = std::to_string(row);
  if (column != 1) {
    parameters += ';';
    parameters += std::to_string(column);
  }
  return Control(parameters, 'H');
}

// The shortest sequence that takes the cursor from where it is (parts
// unknown as nullopt) to `row`, `column`; empty when it is already there.
std::string CheapestMove(std::optional<int> fromRow, std::optional<int> fromColumn, int row,
                         int column, bool columnAbsolute) {
  std::string best = CursorPosition(row, column);
  if (!fromRow) return best;
  std::string vertical;
  if (row > *fromRow) vertical = Relative(row - *fromRow, 'B');
  if (row < *fromRow) vertical = Relative(*fromRow - row, 'A');
  auto consider = [&](const std::string& horizontal) {
    if (vertical.size() + horizontal.size() < best.size()) best = vertical + horizontal;
  };
  if (fromColumn == column) consider("");
  std::string carriageReturn = kCarriageReturn;
  if (column > 1) carriageReturn += Relative(column - 1, 'C');
  consider(carriageReturn);
  if (fromColumn && column > *fromColumn) consider(Relative(column - *fromColumn, 'C'));
  if (fromColumn && column < *fromColumn) consider(Relative(*fromColumn - column, 'D'));
  if (columnAbsolute) consider(Control(std::to_string(column), 'G'));
  return best;
}

// Printable code page 437 bytes that look most like the pictures of the
// control range, in byte order; 0x7F and 0xFF are handled beside it.
constexpr std::array<std::uint8_t, 32> kControlLookAlikes = {
    0x20, 0xE9, 0xFE, 'v', 0xFE, '&', '^',  0xF9, 0xDB, 'o', 0xDB, 0xE5, '+',  'd', 'd', '*',
    '>',  '<',  '|',  '!', 'P',  'S', 0xDC, '|',  '^',  'v', '>',  '<',  0xC0, '-', '^', 'v',
};

constexpr std::array<char, 256> kCp437Wire = [] {
  std::array<char, 256> wire{};
  for (int byte = 0; byte < 256; ++byte) {
    auto shown = static_cast<std::uint8_t>(byte);
    if (byte < 0x20) shown = kControlLookAlikes[static_cast<std::size_t>(byte)];
    if (byte == 0x7F) shown = 0xEF;
    if (byte == 0xFF) shown = ' ';
    wire[static_cast<std::size_t>(byte)] = static_cast<char>(shown);
  }
  return wire;
}();

}  // namespace

ColourMode ColourModeFor(const char* colorTerm) {
  std::string_view value = colorTerm == nullptr ? "" : colorTerm;
  return value == "truecolor" || value == "24bit" ? ColourMode::kTrueColour : ColourMode::kAnsi16;
}

std::uint8_t Cp437LookAlike(std::uint8_t cell) {
  return static_cast<std::uint8_t>(kCp437Wire[cell]);
}

Renderer::Renderer(const OutputProfile& profile)
    : profile_(profile), bbs_(profile.encoding == Encoding::kCp437) {
  Invalidate();
}

void Renderer::Start(std::string& out) {
  out += kResetAttributes;
  out += kClearTerminal;
  out += kAutowrapOff;
  Invalidate();
}

void Renderer::Present(const Screen& screen, std::string& out) {
  noticeSize_.reset();
  if (clearBeforeRepaint_) {
    // The notice may have wrapped, and a resize may have reflowed it.
    out += kResetAttributes;
    out += kClearTerminal;
    clearBeforeRepaint_ = false;
    Invalidate();
  }
  ScrollIfCheaper(screen, out);
  DrawChangedCells(screen, out);
  PlaceProgramCursor(screen, out);
}

void Renderer::PresentTooSmall(int rows, int columns, std::string& out) {
  if (noticeSize_ == std::pair(rows, columns)) return;
  out += kResetAttributes;
  out += kCursorHome;
  out += kClearTerminal;
  out += kAutowrapOn;
  out += "This program needs an 80 x 25 terminal; this one is ";
  out += std::to_string(columns);
  out += " x ";
  out += std::to_string(rows);
  out += '.';
  out += kAutowrapOff;
  Invalidate();
  clearBeforeRepaint_ = true;
  noticeSize_ = std::pair(rows, columns);
}

void Renderer::Invalidate() {
  noticeSize_.reset();
  front_.fill(kUnknownCell);
  pen_.reset();
  cursorRow_.reset();
  cursorColumn_.reset();
  cursorShown_.reset();
}

void Renderer::Finish(const Screen& screen, std::string& out) {
  out += kResetAttributes;
  out += kAutowrapOn;
  out += kShowCursor;
  out += CursorPosition(screen.Row(), std::min(screen.Column(), kColumns));
  Invalidate();
}

std::string_view Renderer::EmergencyRestore() {
  return {kEmergencyRestore.data(), kEmergencyRestore.size() - 1};
}

std::string_view Renderer::TextModeRequest() {
  static const std::string request =
      Control("8;" + std::to_string(kRows) + ';' + std::to_string(kColumns), 't');
  return request;
}

void Renderer::ScrollIfCheaper(const Screen& screen, std::string& out) {
  std::uint64_t scrolled = screen.ScrollCount() - scrollCount_;
  scrollCount_ = screen.ScrollCount();
  if (bbs_ || scrolled == 0 || scrolled >= static_cast<std::uint64_t>(kRows)) return;
  int shift = static_cast<int>(scrolled);
  // The program may have redrawn the whole screen since it scrolled.
  if (MatchingCells(screen, shift) <= MatchingCells(screen, 0)) return;
  // The region spans whole rows: on a wider terminal the default blanks
  // right of the picture move too, and the pen is reset first so that the
  // blanks scrolled in there stay default ones.
  out += kResetAttributes;
  out += PictureScrollRegion();
  out += Relative(shift, 'S');
  out += kWholeScrollRegion;
  pen_.reset();
  auto shifted = front_.begin() + shift * kColumns;
  std::move(shifted, front_.end(), front_.begin());
  // The rows scrolled in are blank in a colour the terminal chose.
  std::fill(front_.end() - shift * kColumns, front_.end(), kUnknownCell);
  cursorRow_.reset();
  cursorColumn_.reset();
}

int Renderer::MatchingCells(const Screen& screen, int rowShift) const {
  int matches = 0;
  for (int row = 1; row + rowShift <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      std::size_t shown = static_cast<std::size_t>((row + rowShift - 1) * kColumns + column - 1);
      if (front_[shown] == screen.At(row, column)) ++matches;
    }
  }
  return matches;
}

void Renderer::DrawChangedCells(const Screen& screen, std::string& out) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      if (Front(row, column) != cell) DrawCell(row, column, cell, out);
    }
  }
}

void Renderer::DrawCell(int row, int column, const Cell& cell, std::string& out) {
  MoveCursor(row, column, out);
  SetPen(cell.colour, out);
  out += Glyph(cell.glyph);
  Front(row, column) = cell;
  // Where the cursor stops after the last column depends on the terminal's
  // width, so it is left unknown there.
  cursorColumn_ = column < kColumns ? std::optional(column + 1) : std::nullopt;
}

void Renderer::MoveCursor(int row, int column, std::string& out) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  std::string move = CheapestMove(cursorRow_, cursorColumn_, row, column, !bbs_);
  if (move.empty()) return;
  if (!RewriteGapInstead(row, column, move.size(), out)) out += move;
  cursorRow_ = row;
  cursorColumn_ = column;
}

// A short run of unchanged cells in the current pen is cheaper to send
// again than to step over.
bool Renderer::RewriteGapInstead(int row, int column, std::size_t moveCost, std::string& out) {
  if (!pen_ || cursorRow_ != row || !cursorColumn_ || *cursorColumn_ >= column) return false;
  std::size_t cost = 0;
  for (int gap = *cursorColumn_; gap < column; ++gap) {
    const Cell& shown = Front(row, gap);
    if (shown.colour != *pen_) return false;
    cost += Glyph(shown.glyph).size();
    if (cost >= moveCost) return false;
  }
  for (int gap = *cursorColumn_; gap < column; ++gap) out += Glyph(Front(row, gap).glyph);
  return true;
}

std::string_view Renderer::Glyph(std::uint8_t cell) const {
  if (bbs_) return {&kCp437Wire[cell], 1};
  return Cp437Utf8(cell);
}

void Renderer::PlaceProgramCursor(const Screen& screen, std::string& out) {
  // A hidden cursor may stay wherever drawing left it, which saves a move
  // per frame; Finish puts it back at the program's cursor. Column 81 means
  // "just wrote column 80"; the terminal shows it on 80.
  if (screen.CursorVisible()) MoveCursor(screen.Row(), std::min(screen.Column(), kColumns), out);
  if (cursorShown_ == screen.CursorVisible()) return;
  out += screen.CursorVisible() ? kShowCursor : kHideCursor;
  cursorShown_ = screen.CursorVisible();
}

void Renderer::SetPen(Colour colour, std::string& out) {
  if (pen_ == colour) return;
  out += Control(bbs_ ? BbsColours(pen_, colour) : AnsiColours(pen_, colour), 'm');
  pen_ = colour;
}

// An unknown pen starts from a reset, which also clears whatever else the
// terminal had on (bold, reverse, ...); a known one changes only its parts
// that differ.
std::string Renderer::AnsiColours(std::optional<Colour> from, Colour to) const {
  std::string params = from ? "" : "0";
  if (from ? from->blink != to.blink : to.blink) AppendParameter(params, to.blink ? "5" : "25");
  bool rgb = profile_.colourMode == ColourMode::kTrueColour;
  if (!from || from->foreground != to.foreground) {
    AppendParameter(params,
                    rgb ? "38;2;" + Rgb(to.foreground)
                        : std::to_string((to.foreground < 8 ? 30 : 90) + AnsiIndex(to.foreground)));
  }
  if (!from || from->background != to.background) {
    AppendParameter(
        params, rgb ? "48;2;" + Rgb(to.background) : std::to_string(40 + AnsiIndex(to.background)));
  }
  return params;
}

// Bright is bold there, and only a reset takes bold or blink away again.
std::string Renderer::BbsColours(std::optional<Colour> from, Colour to) const {
  bool reset = !from || (from->foreground >= 8 && to.foreground < 8) || (from->blink && !to.blink);
  std::string params = reset ? "0" : "";
  if (to.foreground >= 8 && (reset || from->foreground < 8)) AppendParameter(params, "1");
  if (to.blink && (reset || !from->blink)) AppendParameter(params, "5");
  if (reset || AnsiIndex(from->foreground) != AnsiIndex(to.foreground)) {
    AppendParameter(params, std::to_string(30 + AnsiIndex(to.foreground)));
  }
  if (reset || from->background != to.background) {
    AppendParameter(params, std::to_string(40 + AnsiIndex(to.background)));
  }
  return params;
}

}  // namespace console
