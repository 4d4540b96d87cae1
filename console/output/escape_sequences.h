#pragma once
// The escape sequences the terminal renderer sends, built and measured: what
// the bytes are, never when they are sent (renderer.cpp decides that).
//
// Every sequence sent (ESC = 0x1B, CSI = ESC [):
//   CSI ? 7 l        autowrap off while the program runs: a glyph in the last
//                    column must never wrap or scroll the terminal
//   CSI ? 7 h        autowrap on again when the program ends or stops; also
//                    around the too-small notice so it wraps on a narrow
//                    terminal
//   CSI ? 25 l / h   hide / show the cursor
//   CSI 0 m          attributes reset: before the first colour of a frame
//                    whose pen is unknown, before the start's clear, before
//                    a scroll whose new rows must stay in the default
//                    colours (a wider terminal, no bce), at the end
//   CSI p ; ... m    colours, only the parts that change:
//                      30-37 foreground, 90-97 bright foreground (never
//                      bold), 40-47 background, 5 / 25 blink on / off;
//                      24-bit mode: 38;2;r;g;b and 48;2;r;g;b (VGA palette)
//   CSI 2 J          clear the terminal: at start, when a stopped job
//                    continues, before the too-small notice and when the
//                    picture replaces the notice; with bce on a terminal of
//                    exactly 80 x 25, also in the background a frame mostly
//                    needs, when that makes the frame shorter
//   CSI n X          ECH, with bce and ech: erase n cells in the background
//                    set, in place of a run of blanks
//   CSI K            EL, with bce and el on a terminal exactly 80 columns
//                    wide: erase to the end of the row, for a run of blanks
//                    that reaches column 80
//   CSI n b          REP, with rep: repeat the glyph just sent n more times,
//                    right after it, for a run of one glyph in one look
//   CSI r ; c H      CUP: cursor to row r, column c (CSI H is 1;1, CSI r H
//                    is column 1)
//   CSI n A / B      CUU / CUD: cursor up / down n rows (n omitted when 1)
//   CSI n C / D      CUF / CUB: cursor right / left n columns
//   CSI c G          CHA: cursor to column c of the same row (HPA, CSI c `,
//                    costs the same and is never needed)
//   CR               cursor to column 1 of the same row
//   CSI 1 ; 25 r     DECSTBM: scroll region rows 1-25, so that scrolling the
//                    picture moves no row below it on a taller terminal
//   CSI n S          SU: scroll the region up n rows
//   CSI r            scroll region back to the whole terminal
//   CSI 8 ; 25 ; 80 t  ask the terminal to become 80 x 25 (many ignore it)
//   ESC 7 / ESC 8    save / restore the cursor, around the scroll-region
//                    reset of the crash-path restore string
//   glyphs           code page 437 as UTF-8: no cell byte is ever sent as a
//                    control character
//
// To a code page 437 terminal (a BBS caller's, ANSI.SYS-like) only what
// such a terminal knows is sent: colours as 30-37 with 1 for a bright
// foreground, 40-47 and 5, and a reset (0, then the colours again) to leave
// bright or blink, since 22 and 25 are not understood; no CHA and no scroll
// region.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "screen.h"

namespace console::escape {

// The fixed sequences of the list above, in its order. Kept as character
// arrays so that the crash-path restore string can be joined from them at
// compile time.
inline constexpr char kAutowrapOff[] = "\x1b[?7l";
inline constexpr char kAutowrapOn[] = "\x1b[?7h";
inline constexpr char kHideCursor[] = "\x1b[?25l";
inline constexpr char kShowCursor[] = "\x1b[?25h";
inline constexpr char kResetAttributes[] = "\x1b[0m";
inline constexpr char kClearTerminal[] = "\x1b[2J";
inline constexpr char kCursorHome[] = "\x1b[H";
inline constexpr char kCarriageReturn[] = "\r";
inline constexpr char kEraseToRowEnd[] = "\x1b[K";
inline constexpr char kWholeScrollRegion[] = "\x1b[r";
inline constexpr char kSaveCursor[] =
    "\x1b"
    "7";
inline constexpr char kRestoreCursor[] =
    "\x1b"
    "8";
// The final bytes of the sequences that carry numbers.
inline constexpr char kColours = 'm';         // SGR
inline constexpr char kEraseCells = 'X';      // ECH
inline constexpr char kRepeatGlyph = 'b';     // REP
inline constexpr char kCursorPosition = 'H';  // CUP
inline constexpr char kCursorUp = 'A';        // CUU
inline constexpr char kCursorDown = 'B';      // CUD
inline constexpr char kCursorForward = 'C';   // CUF
inline constexpr char kCursorBack = 'D';      // CUB
inline constexpr char kCursorColumn = 'G';    // CHA
inline constexpr char kScrollRegion = 'r';    // DECSTBM
inline constexpr char kScrollUp = 'S';        // SU
inline constexpr char kWindowSize = 't';      // the 80 x 25 request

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
inline constexpr auto kEmergencyRestore = Join(kResetAttributes, kSaveCursor, kWholeScrollRegion,
                                               kRestoreCursor, kAutowrapOn, kShowCursor);

// A control sequence or a piece of one, built on the stack: the renderer
// makes and weighs several for each cell it sends, and the longest (a
// 24-bit colour change from an unknown pen) is under 40 bytes. It converts
// from and to a string view without a cast, as a string would.
class Sequence {
 public:
  Sequence() = default;
  Sequence(std::string_view text) { *this += text; }
  Sequence& operator+=(std::string_view text) {
    std::copy(text.begin(), text.end(), text_.begin() + size_);
    size_ += static_cast<std::uint8_t>(text.size());
    return *this;
  }
  Sequence& operator+=(char c) {
    text_[size_++] = c;
    return *this;
  }
  // Non-negative numbers below 1000: rows, columns, counts, colour parts.
  void AppendNumber(int number) {
    if (number >= 100) *this += static_cast<char>('0' + number / 100);
    if (number >= 10) *this += static_cast<char>('0' + number / 10 % 10);
    *this += static_cast<char>('0' + number % 10);
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  operator std::string_view() const { return {text_.data(), size_}; }

 private:
  std::array<char, 48> text_;
  std::uint8_t size_ = 0;
};

// CSI, the parameters, the final byte.
Sequence Control(std::string_view parameters, char final);
// The rows of the picture, so that scrolling moves no row below it.
Sequence PictureScrollRegion();
// CSI n A, CSI n X and the like: n omitted when 1.
Sequence Counted(int count, char final);
Sequence CursorPosition(int row, int column);

inline std::size_t Digits(int number) { return number >= 100 ? 3 : number >= 10 ? 2 : 1; }

// The lengths of Counted, CursorPosition and CheapestMove within a row,
// reckoned without building them: the erase decisions weigh two moves for
// every run of blanks.
inline std::size_t CountedLength(int count) { return 3 + (count == 1 ? 0 : Digits(count)); }

inline std::size_t CursorPositionLength(int row, int column) {
  if (row == 1 && column == 1) return 3;
  return 3 + Digits(row) + (column != 1 ? 1 + Digits(column) : 0);
}

inline std::size_t MoveInRowLength(int row, int fromColumn, int column, bool columnAbsolute) {
  if (fromColumn == column) return 0;
  std::size_t best = CursorPositionLength(row, column);
  best = std::min(best, 1 + (column > 1 ? CountedLength(column - 1) : 0));
  best = std::min(best,
                  CountedLength(column > fromColumn ? column - fromColumn : fromColumn - column));
  if (columnAbsolute) best = std::min(best, 3 + Digits(column));
  return best;
}

// The shortest sequence that takes the cursor from where it is (parts
// unknown as nullopt) to `row`, `column`; empty when it is already there.
Sequence CheapestMove(std::optional<int> fromRow, std::optional<int> fromColumn, int row,
                      int column, bool columnAbsolute);

// The parameters of the SGR that changes the pen from `from` (nullopt:
// unknown) to `to`. An unknown pen starts from a reset, which also clears
// whatever else the terminal had on (bold, reverse, ...); a known one
// changes only its parts that differ.
void AppendAnsiColours(std::optional<Colour> from, Colour to, bool rgb, Sequence& params);
// The same for an ANSI.SYS-like terminal: bright is bold there, and only a
// reset takes bold or blink away again.
void AppendBbsColours(std::optional<Colour> from, Colour to, Sequence& params);

}  // namespace console::escape
