#include "renderer.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "cp437.h"
#include "escape_sequences.h"

namespace console {
namespace {

using namespace escape;

constexpr int kRows = Screen::kRows;
constexpr int kColumns = Screen::kColumns;

// No look has glyph 0 (a blank is a space), so this marks a cell whose look
// on the terminal is unknown and must be drawn.
constexpr Cell kUnknownCell{0, Colour{0xFF, false, 0xFF}};
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kFullBlock = 0xDB;
// Cells looked at ahead of a colour change for what they need; enough for a
// row and a half, and a bound on the work for long runs of blanks.
constexpr int kPenLookahead = 120;

// Where a terminal draws the cursor in the colour of the text under it, as
// the PC does, a blank under a shown cursor shows its foreground after all;
// it is sent as a space.
constexpr std::uint8_t kBlankUnderCursor = 0x00;

// A cell the terminal shows as `shown` looks like `look`. The one look that
// is met by another: a blank drawn under the cursor is a blank once the
// cursor has gone (an unknown cell has no such background).
bool Shows(const Cell& shown, const Cell& look) {
  if (shown == look) return true;
  return look.glyph == kBlank && shown.glyph == kBlankUnderCursor &&
         shown.colour.background == look.colour.background;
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

std::uint8_t Cp437LookAlike(std::uint8_t cell) {
  return static_cast<std::uint8_t>(kCp437Wire[cell]);
}

// What the cells about to be drawn need of the pen; parts no cell has asked
// for are free.
struct Renderer::Wanted {
  std::optional<std::uint8_t> foreground;
  std::optional<bool> blink;
  std::optional<std::uint8_t> background;

  // The parts of `look` that can be seen, or false (and nothing taken) when
  // one of them conflicts with what is wanted already.
  bool Add(const Cell& look) {
    bool blank = look.glyph == kBlank;
    bool showsBackground = look.glyph != kFullBlock || look.colour.blink;
    auto fits = [](const auto& wanted, auto value) { return !wanted || *wanted == value; };
    if (!blank && !(fits(foreground, look.colour.foreground) && fits(blink, look.colour.blink))) {
      return false;
    }
    if (showsBackground && !fits(background, look.colour.background)) return false;
    if (!blank) {
      foreground = look.colour.foreground;
      blink = look.colour.blink;
    }
    if (showsBackground) background = look.colour.background;
    return true;
  }
  bool Complete() const { return foreground && blink && background; }
  static bool PenShows(Colour pen, const Cell& look) {
    bool blank = look.glyph == kBlank;
    bool showsBackground = look.glyph != kFullBlock || look.colour.blink;
    return (blank ||
            (pen.foreground == look.colour.foreground && pen.blink == look.colour.blink)) &&
           (!showsBackground || pen.background == look.colour.background);
  }
  Colour Applied(Colour pen) const {
    return Colour{foreground.value_or(pen.foreground), blink.value_or(pen.blink),
                  background.value_or(pen.background)};
  }
};

Renderer::Renderer(const OutputProfile& profile)
    : profile_(profile),
      bbs_(profile.encoding == Encoding::kCp437),
      softBlink_(profile.blink == BlinkMode::kSoftware) {
  Invalidate();
}

void Renderer::SetTerminalSize(int rows, int columns) {
  terminalRows_ = rows;
  terminalColumns_ = columns;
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
  // The blink's half matters only to cells that blink in software.
  if (pictureShown_ && (!softBlink_ || targetBlinkOn_ == BlinkOn())) {
    UpdateTarget(*picture_, screen);
  } else {
    SetTarget(screen, BlinkOn());
  }
  // A host repaints with the picture kept here.
  if (&screen != Picture()) picture_ = screen;
  bool repaint = !pictureShown_;
  pictureShown_ = true;
  ScrollIfCheaper(screen, out);
  DrawFrame(repaint, out);
  PlaceProgramCursor(screen, out);
}

void Renderer::PresentTooSmall(const Screen& screen, int rows, int columns, std::string& out) {
  if (&screen != Picture()) picture_ = screen;
  if (noticeSize_ == std::pair(rows, columns)) return;
  out += kResetAttributes;
  out += kCursorHome;
  out += kClearTerminal;
  out += kAutowrapOn;
  out += TooSmallNotice(rows, columns);
  out += kAutowrapOff;
  Invalidate();
  clearBeforeRepaint_ = true;
  noticeSize_ = std::pair(rows, columns);
}

std::string Renderer::TooSmallNotice(int rows, int columns) {
  return "This program needs an 80 x 25 terminal; this one is " + std::to_string(columns) + " x " +
         std::to_string(rows) + '.';
}

void Renderer::Invalidate() {
  noticeSize_.reset();
  pictureShown_ = false;
  front_.fill(kUnknownCell);
  MarkAllStale();
  pen_.reset();
  cursorRow_.reset();
  cursorColumn_.reset();
  cursorShown_.reset();
}

void Renderer::Finish(const Screen& screen, std::string& out) {
  if (softBlink_ && pictureShown_) {
    // The last picture stays after the program, so its blinking cells stay
    // readable.
    SetTarget(screen, true);
    DrawChangedCells(out);
  }
  out += kResetAttributes;
  out += kAutowrapOn;
  out += kShowCursor;
  out += CursorPosition(screen.Row(), std::min(screen.Column(), kColumns));
  Invalidate();
}

std::optional<std::chrono::nanoseconds> Renderer::UntilBlinkToggle() const {
  if (!softBlink_ || !pictureShown_ || !AnyBlinking()) return std::nullopt;
  return kBlinkHalfPeriod - blinkClock_ % kBlinkHalfPeriod;
}

void Renderer::AdvanceBlinkClock(std::chrono::nanoseconds elapsed, std::string& out) {
  bool wasOn = BlinkOn();
  blinkClock_ += elapsed;
  if (BlinkOn() == wasOn || !UntilBlinkToggle()) return;
  SetTarget(*picture_, BlinkOn());
  DrawChangedCells(out);
  PlaceProgramCursor(*picture_, out);
}

std::string_view Renderer::EmergencyRestore() {
  return {kEmergencyRestore.data(), kEmergencyRestore.size() - 1};
}

std::string_view Renderer::TextModeRequest() {
  static const std::string request = [] {
    Sequence parameters("8;");
    parameters.AppendNumber(kRows);
    parameters += ';';
    parameters.AppendNumber(kColumns);
    return std::string(Control(parameters, kWindowSize));
  }();
  return request;
}

bool Renderer::BlinkOn() const { return blinkClock_ / kBlinkHalfPeriod % 2 == 0; }

// The cell as a person sees it on this terminal: the glyph it shows, and
// the parts that cannot be seen set to one value, so that two cells that
// look alike compare equal.
Cell Renderer::LookOf(const Cell& cell, bool blinkOn) const {
  Cell look = cell;
  if (bbs_) {
    look.glyph = Cp437LookAlike(cell.glyph);
  } else if (ShowsBlank(cell.glyph)) {
    look.glyph = kBlank;
  }
  if (softBlink_ && look.colour.blink) {
    look.colour.blink = false;
    if (!blinkOn) look.glyph = kBlank;
  }
  if (look.glyph == kBlank) {
    look.colour.foreground = 0;
    look.colour.blink = false;
  } else if (look.glyph == kFullBlock && !look.colour.blink) {
    look.colour.background = 0;
  }
  return look;
}

void Renderer::SetTarget(const Screen& screen, bool blinkOn) {
  targetBlinkOn_ = blinkOn;
  for (int row = 1; row <= kRows; ++row) SetTargetCells(screen, row, 1, kColumns);
  MarkAllStale();
  SetTargetUnderCursor(screen);
}

// The target of `screen` from that of `previous`, presented before in the
// same half of the blink cycle: only the cells that differ, and the two
// under the old and the new cursor, are looked at again and marked stale.
void Renderer::UpdateTarget(const Screen& previous, const Screen& screen) {
  for (int row = 1; row <= kRows; ++row) {
    if (std::optional<std::pair<int, int>> span = ChangedColumns(previous, screen, row)) {
      SetTargetCells(screen, row, span->first, span->second);
      MarkStale(row, span->first, span->second);
    }
  }
  if (previous.CursorVisible()) {
    int column = std::min(previous.Column(), kColumns);
    SetTargetCells(screen, previous.Row(), column, column);
    MarkStale(previous.Row(), column, column);
  }
  SetTargetUnderCursor(screen);
}

void Renderer::SetTargetCells(const Screen& screen, int row, int first, int last) {
  for (int column = first; column <= last; ++column) {
    target_[Index(row, column)] = LookOf(screen.At(row, column), targetBlinkOn_);
  }
  if (!softBlink_) return;
  rowBlinks_[static_cast<std::size_t>(row - 1)] = false;
  for (int column = 1; column <= kColumns; ++column) {
    const Cell& cell = screen.At(row, column);
    if (cell.colour.blink && LookOf(cell, true).glyph != kBlank) {
      rowBlinks_[static_cast<std::size_t>(row - 1)] = true;
      break;
    }
  }
}

void Renderer::SetTargetUnderCursor(const Screen& screen) {
  if (!screen.CursorVisible()) return;
  int column = std::min(screen.Column(), kColumns);
  Cell& underCursor = target_[Index(screen.Row(), column)];
  if (underCursor.glyph != kBlank) return;
  const Colour& colour = screen.At(screen.Row(), column).colour;
  underCursor = Cell{kBlankUnderCursor, Colour{colour.foreground, false, colour.background}};
  MarkStale(screen.Row(), column, column);
}

// The first and last column where row `row` of the two screens differs;
// nullopt where it is the same. Whole rows are compared as bytes first,
// which is the one cost every unchanged row pays.
std::optional<std::pair<int, int>> Renderer::ChangedColumns(const Screen& previous,
                                                            const Screen& screen, int row) {
  static_assert(sizeof(Cell) == 4 && std::has_unique_object_representations_v<Cell>);
  const Cell* before = &previous.At(row, 1);
  const Cell* after = &screen.At(row, 1);
  if (std::memcmp(before, after, sizeof(Cell) * kColumns) == 0) return std::nullopt;
  int first = 0;
  while (before[first] == after[first]) ++first;
  int last = kColumns - 1;
  while (before[last] == after[last]) --last;
  return std::pair(first + 1, last + 1);
}

void Renderer::MarkStale(int row, int first, int last) {
  Span& span = stale_[static_cast<std::size_t>(row - 1)];
  span.first = std::min(span.first, first);
  span.last = std::max(span.last, last);
}

void Renderer::MarkAllStale() { stale_.fill(Span{1, kColumns}); }

bool Renderer::AnyBlinking() const {
  return std::find(rowBlinks_.begin(), rowBlinks_.end(), true) != rowBlinks_.end();
}

// A frame that changes much may come out shorter from a clear in the
// background it mostly needs; both ways are drawn and the shorter is sent.
// A repaint (every cell unknown) draws every cell either way, and starts
// from the clear, which spares the cells of the background most blanks
// need.
void Renderer::DrawFrame(bool repaint, std::string& out) {
  if (!ClearMayPay(repaint)) {
    DrawChangedCells(out);
    return;
  }
  std::array<int, 8> blanks{};
  for (const Cell& look : target_) {
    if (look.glyph == kBlank) ++blanks[look.colour.background];
  }
  auto background = static_cast<std::uint8_t>(std::max_element(blanks.begin(), blanks.end()) -
                                               blanks.begin());
  if (repaint) {
    ClearInBackground(background, out);
    DrawChangedCells(out);
  } else {
    DrawShorterOfBothWays(background, out);
  }
}

// Out of line, so that the copy kept aside costs a repaint no stack pages.
[[gnu::noinline]] void Renderer::DrawShorterOfBothWays(std::uint8_t background, std::string& out) {
  // Only what drawing changes is kept aside for the other way, not the
  // whole renderer.
  Drawing before{front_, stale_, pen_, cursorRow_, cursorColumn_};
  std::size_t start = out.size();
  ClearInBackground(background, out);
  DrawChangedCells(out);
  std::size_t viaClear = out.size() - start;
  SwapDrawing(before);
  // The direct way is given up as soon as it is longer: frames only grow.
  std::string direct;
  direct.reserve(viaClear);
  if (DrawChangedCells(direct, viaClear)) {
    out.replace(start, std::string::npos, direct);
  } else {
    SwapDrawing(before);
  }
}

void Renderer::SwapDrawing(Drawing& other) {
  std::swap(front_, other.front);
  std::swap(stale_, other.stale);
  std::swap(pen_, other.pen);
  std::swap(cursorRow_, other.cursorRow);
  std::swap(cursorColumn_, other.cursorColumn);
}

// A clear erases the picture's cells only, in the pen's background; a
// repaint changes every cell.
bool Renderer::ClearMayPay(bool repaint) const {
  if (!profile_.capabilities.bce || terminalRows_ != kRows || terminalColumns_ != kColumns) {
    return false;
  }
  if (repaint) return true;
  int changed = 0;
  for (int row = 1; row <= kRows; ++row) {
    const Span& span = stale_[static_cast<std::size_t>(row - 1)];
    for (int column = span.first; column <= span.last; ++column) {
      changed += !Shows(Front(row, column), Target(row, column));
    }
  }
  return changed >= kRows * kColumns / 4;
}

void Renderer::ClearInBackground(std::uint8_t background, std::string& out) {
  Cell blank{kBlank, Colour{0, false, background}};
  SetPenFor(blank, 1, 0, out);
  out += kClearTerminal;
  front_.fill(LookOf(Cell{kBlank, *pen_}, true));
  MarkAllStale();
  cursorRow_.reset();
  cursorColumn_.reset();
}

void Renderer::ScrollIfCheaper(const Screen& screen, std::string& out) {
  std::uint64_t scrolled = screen.ScrollCount() - scrollCount_;
  scrollCount_ = screen.ScrollCount();
  if (bbs_ || scrolled == 0 || scrolled >= static_cast<std::uint64_t>(kRows)) return;
  int shift = static_cast<int>(scrolled);
  // The program may have redrawn the whole screen since it scrolled.
  if (MatchingCells(shift) <= MatchingCells(0)) return;
  ScrollRows(shift, out);
}

void Renderer::ScrollRows(int shift, std::string& out) {
  // The region spans whole rows: on a wider terminal the default blanks
  // right of the picture move too, and the pen is reset first so that the
  // blanks scrolled in there stay default ones. On a terminal exactly as
  // wide as the picture the rows come in blank in the pen's background
  // where erases take it, so where they are to be mostly blank, their
  // background is set instead.
  std::array<int, 8> blanks{};
  for (auto look = target_.end() - shift * kColumns; look != target_.end(); ++look) {
    if (look->glyph == kBlank) ++blanks[look->colour.background];
  }
  auto most = std::max_element(blanks.begin(), blanks.end());
  bool blankInBackground =
      profile_.capabilities.bce && terminalColumns_ == kColumns && *most * 2 >= shift * kColumns;
  if (blankInBackground) {
    auto background = static_cast<std::uint8_t>(most - blanks.begin());
    SetPenFor(Cell{kBlank, Colour{0, false, background}}, kRows - shift + 1, 0, out);
  } else {
    out += kResetAttributes;
    pen_.reset();
  }
  out += PictureScrollRegion();
  out += Counted(shift, kScrollUp);
  out += kWholeScrollRegion;
  auto shifted = front_.begin() + shift * kColumns;
  std::move(shifted, front_.end(), front_.begin());
  Cell scrolledIn = blankInBackground ? LookOf(Cell{kBlank, *pen_}, true) : kUnknownCell;
  std::fill(front_.end() - shift * kColumns, front_.end(), scrolledIn);
  MarkAllStale();
  cursorRow_.reset();
  cursorColumn_.reset();
}

int Renderer::MatchingCells(int rowShift) const {
  int matches = 0;
  for (int row = 1; row + rowShift <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (Shows(Front(row + rowShift, column), Target(row, column))) ++matches;
    }
  }
  return matches;
}

// Only the stale spans are looked at: every other cell shows its target.
bool Renderer::DrawChangedCells(std::string& out, std::size_t limit) {
  for (int row = 1; row <= kRows; ++row) {
    Span& span = stale_[static_cast<std::size_t>(row - 1)];
    for (int column = span.first; column <= span.last;) {
      column =
          Shows(Front(row, column), Target(row, column)) ? column + 1 : DrawFrom(row, column, out);
    }
    if (out.size() > limit) return false;
    span = Span{};
  }
  return true;
}

// Draws the changed cell at `row`, `column` and what is best drawn with it;
// returns the column after them.
int Renderer::DrawFrom(int row, int column, std::string& out) {
  if (Target(row, column).glyph == kBlank && profile_.capabilities.bce) {
    if (std::optional<int> next = EraseFrom(row, column, out)) return *next;
  }
  return WriteFrom(row, column, out);
}

// Erases the run of blanks that starts at `column` where that is shorter
// than writing it, counting the cursor move to the next changed cell, since
// an erase leaves the cursor where it was.
std::optional<int> Renderer::EraseFrom(int row, int column, std::string& out) {
  const Cell& blank = Target(row, column);
  int runEnd = column;
  int lastChanged = column;
  while (runEnd < kColumns && Target(row, runEnd + 1) == blank) {
    ++runEnd;
    if (!Shows(Front(row, runEnd), blank)) lastChanged = runEnd;
  }
  bool toRowEnd = runEnd == kColumns && profile_.capabilities.el && terminalColumns_ == kColumns;
  if (!toRowEnd && !profile_.capabilities.ech) return std::nullopt;
  int erased = toRowEnd ? kColumns - column + 1 : lastChanged - column + 1;
  Sequence erase = toRowEnd ? Sequence(kEraseToRowEnd) : Counted(erased, kEraseCells);
  int next = lastChanged + 1;
  while (next <= kColumns && Shows(Front(row, next), Target(row, next))) ++next;
  std::size_t eraseCost = erase.size();
  std::size_t writeCost = 1;
  if (int repeats = lastChanged - column; repeats > 0) {
    std::size_t repeat = CountedLength(repeats);
    bool repeated = profile_.capabilities.rep && repeat < static_cast<std::size_t>(repeats);
    writeCost += repeated ? repeat : static_cast<std::size_t>(repeats);
  }
  if (next <= kColumns) {
    eraseCost += MoveCost(row, column, next);
    writeCost += lastChanged < kColumns ? MoveCost(row, lastChanged + 1, next) : 0;
  }
  if (eraseCost >= writeCost) return std::nullopt;
  MoveCursor(row, column, out);
  SetPenFor(blank, row, column, out);
  out += erase;
  Cell erasedLook = LookOf(Cell{kBlank, *pen_}, true);
  for (int cleared = column; cleared < column + erased; ++cleared) Front(row, cleared) = erasedLook;
  return column + erased;
}

// Writes the glyph at `column`, and repeats it over the cells after it that
// look the same where that is shorter than writing them.
int Renderer::WriteFrom(int row, int column, std::string& out) {
  const Cell& look = Target(row, column);
  MoveCursor(row, column, out);
  SetPenFor(look, row, column, out);
  std::string_view glyph = Glyph(look.glyph);
  out += glyph;
  int last = column;
  if (profile_.capabilities.rep) {
    for (int same = column + 1; same <= kColumns && Target(row, same) == look; ++same) {
      if (!Shows(Front(row, same), look)) last = same;
    }
    std::size_t repeats = static_cast<std::size_t>(last - column);
    if (repeats > 0 && CountedLength(last - column) < glyph.size() * repeats) {
      out += Counted(last - column, kRepeatGlyph);
    } else {
      last = column;
    }
  }
  for (int drawn = column; drawn <= last; ++drawn) Front(row, drawn) = look;
  // Where the cursor stops after the last column depends on the terminal's
  // width, so it is left unknown there.
  cursorColumn_ = last < kColumns ? std::optional(last + 1) : std::nullopt;
  return last + 1;
}

void Renderer::MoveCursor(int row, int column, std::string& out) {
  if (cursorRow_ != row || cursorColumn_ != column) JumpCursor(row, column, out);
}

// Apart from MoveCursor, which most cells pass with the cursor in place:
// kept out of line, so that the cells pay for its sequences' stack space
// only when the cursor does move.
[[gnu::noinline]] void Renderer::JumpCursor(int row, int column, std::string& out) {
  Sequence move = CheapestMove(cursorRow_, cursorColumn_, row, column, !bbs_);
  if (!RewriteGapInstead(row, column, move.size(), out)) out += move;
  cursorRow_ = row;
  cursorColumn_ = column;
}

std::size_t Renderer::MoveCost(int row, int fromColumn, int column) const {
  return MoveInRowLength(row, fromColumn, column, !bbs_);
}

// A short run of unchanged cells that the current pen shows as they are is
// cheaper to send again than to step over.
bool Renderer::RewriteGapInstead(int row, int column, std::size_t moveCost, std::string& out) {
  if (!pen_ || cursorRow_ != row || !cursorColumn_ || *cursorColumn_ >= column) return false;
  std::size_t cost = 0;
  for (int gap = *cursorColumn_; gap < column; ++gap) {
    const Cell& shown = Front(row, gap);
    if (shown == kUnknownCell || !Wanted::PenShows(*pen_, shown)) return false;
    cost += Glyph(shown.glyph).size();
    if (cost >= moveCost) return false;
  }
  for (int gap = *cursorColumn_; gap < column; ++gap) out += Glyph(Front(row, gap).glyph);
  return true;
}

std::string_view Renderer::Glyph(std::uint8_t look) const {
  if (bbs_) return {&kCp437Wire[look], 1};
  return Cp437Utf8(look);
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

// Sets a pen that shows `look`, to be drawn at `row`, `column` (column 0:
// before the row), choosing its free parts for the changed cells after it.
void Renderer::SetPenFor(const Cell& look, int row, int column, std::string& out) {
  if (!pen_ || !Wanted::PenShows(*pen_, look)) ChangePen(look, row, column, out);
}

// Out of line for the same reason as JumpCursor.
[[gnu::noinline]] void Renderer::ChangePen(const Cell& look, int row, int column,
                                           std::string& out) {
  Colour pen = PenFor(look, row, column);
  Sequence params;
  if (bbs_) {
    AppendBbsColours(pen_, pen, params);
  } else {
    AppendAnsiColours(pen_, pen, profile_.colourMode == ColourMode::kTrueColour, params);
  }
  out += Control(params, kColours);
  pen_ = pen;
}

Colour Renderer::PenFor(const Cell& look, int row, int column) const {
  Wanted wanted;
  wanted.Add(look);
  std::size_t next = Index(row, 1) + static_cast<std::size_t>(column);
  for (int seen = 0; seen < kPenLookahead && next < target_.size() && !wanted.Complete();
       ++seen, ++next) {
    if (!Shows(front_[next], target_[next]) && !wanted.Add(target_[next])) break;
  }
  return wanted.Applied(pen_.value_or(Colour{7, false, 0}));
}

}  // namespace console
