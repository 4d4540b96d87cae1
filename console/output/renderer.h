#pragma once
// Virtual screen -> terminal escape sequences. Pure: it appends bytes to a
// string and keeps a front buffer of what the terminal shows, so a frame
// carries only the cells that changed.
//
// The picture is the terminal's top left 80 x 25 cells on the main screen
// (never the alternate one, so the last picture stays when the program
// ends). Every cell is sent with explicit colours, never the terminal's
// default ones, so it looks the same on a light or a dark theme. No cell
// outside the picture changes after the start's clear.
//
// What cannot be seen costs nothing: a blank (0x00, 0x20, 0xFF) shows only
// its background, a steady full block (0xDB) only its foreground and blink
// shows on no blank, so those parts keep whatever the pen holds, and each
// colour change sets what the next cells to be drawn need in one sequence.
//
// escape_sequences.h lists every sequence sent and builds them; this class
// decides which cells change, in which order, and so which sequences a
// frame needs.
//
// With code page 437 output (a BBS terminal, ANSI.SYS-like) the glyphs go
// out as raw code page 437 bytes with the colours such a terminal knows
// (escape_sequences.h), and rows are redrawn in place of a scroll region.
// A cell byte that such a terminal would take as a control code is sent as
// a look-alike printable byte (Cp437LookAlike):
//   00 ' '  01 ☺ Θ  02 ☻ ■  03 ♥ v  04 ♦ ■  05 ♣ &  06 ♠ ^  07 • ∙
//   08 ◘ █  09 ○ o  0A ◙ █  0B ♂ σ  0C ♀ +  0D ♪ d  0E ♫ d  0F ☼ *
//   10 ► >  11 ◄ <  12 ↕ |  13 ‼ !  14 ¶ P  15 § S  16 ▬ ▄  17 ↨ |
//   18 ↑ ^  19 ↓ v  1A → >  1B ← <  1C ∟ └  1D ↔ -  1E ▲ ^  1F ▼ v
//   7F ⌂ ∩  FF (blank) ' '
//
// Software blink (BlinkMode::kSoftware) never sends SGR 5: a blinking cell
// is drawn with its glyph for one half of the blink cycle and as a blank in
// its background for the other, as the VGA text mode blinks, and a toggle
// sends only the blinking cells.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>
#include <utility>

#include "profile.h"
#include "screen.h"

namespace console {

// The byte a code page 437 terminal is sent for a cell byte: the byte
// itself, or the look-alike of the table above; never below 0x20 nor 0x7F.
std::uint8_t Cp437LookAlike(std::uint8_t cell);

class Renderer {
 public:
  // The VGA blinks with a cycle of 32 frames at 70 Hz, half on, half off.
  static constexpr std::chrono::nanoseconds kBlinkHalfPeriod =
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::duration<std::int64_t, std::ratio<16, 70>>(1));

  explicit Renderer(const OutputProfile& profile);

  // The terminal's size, where known; the erases that reach past a run of
  // cells are used only on a terminal of exactly the picture's size. 0 is
  // unknown, as at construction.
  void SetTerminalSize(int rows, int columns);
  // Takes the terminal, at start and again when a stopped job continues
  // (the shell has written over it meanwhile): attributes reset, terminal
  // cleared, autowrap off. The next Present repaints every cell.
  void Start(std::string& out);
  // Brings the terminal from the front buffer to `screen`; appends nothing
  // when nothing changed.
  void Present(const Screen& screen, std::string& out);
  // A one-line notice in place of `screen` while the terminal is smaller
  // than 80 x 25; nothing when the same notice is already shown. The next
  // Present clears the terminal and repaints every cell.
  void PresentTooSmall(const Screen& screen, int rows, int columns, std::string& out);
  // The screen given last to Present or PresentTooSmall, kept through
  // Invalidate and Finish for a host to repaint; null before the first.
  const Screen* Picture() const { return picture_ ? &*picture_ : nullptr; }
  // The notice's text, for every host that shows it.
  static std::string TooSmallNotice(int rows, int columns);
  // Forgets what the terminal shows (it was resized or written over).
  void Invalidate();
  // Gives the terminal back: blinking cells shown with their glyph,
  // attributes reset, autowrap on, cursor shown at the program's cursor so
  // that the shell prompt continues there.
  void Finish(const Screen& screen, std::string& out);

  // Software blink runs on a clock that the caller advances, so that it can
  // be tested on a virtual one. How long until the picture presented last
  // changes with the blink; nullopt when nothing on it would (then no timer
  // is needed).
  std::optional<std::chrono::nanoseconds> UntilBlinkToggle() const;
  // Moves the blink clock on; where that crosses into the other half of the
  // cycle, appends the blinking cells in their new look.
  void AdvanceBlinkClock(std::chrono::nanoseconds elapsed, std::string& out);

  // Safe to send at any moment, even from a signal handler: attributes,
  // autowrap, scroll region and cursor visibility as a shell expects them.
  static std::string_view EmergencyRestore();
  static std::string_view TextModeRequest();

 private:
  using Buffer = std::array<Cell, Screen::kRows * Screen::kColumns>;
  struct Wanted;
  // What drawing cells changes: the front buffer, the stale spans, the pen
  // and the cursor.
  struct Drawing;

  bool BlinkOn() const;
  Cell LookOf(const Cell& cell, bool blinkOn) const;
  void SetTarget(const Screen& screen, bool blinkOn);
  void UpdateTarget(const Screen& previous, const Screen& screen);
  void SetTargetCells(const Screen& screen, int row, int first, int last);
  void SetTargetUnderCursor(const Screen& screen);
  static std::optional<std::pair<int, int>> ChangedColumns(const Screen& previous,
                                                           const Screen& screen, int row);
  void MarkStale(int row, int first, int last);
  void MarkAllStale();
  bool AnyBlinking() const;
  void DrawFrame(bool repaint, std::string& out);
  void DrawShorterOfBothWays(std::uint8_t background, std::string& out);
  bool ClearMayPay(bool repaint) const;
  void ClearInBackground(std::uint8_t background, std::string& out);
  void ScrollIfCheaper(const Screen& screen, std::string& out);
  void ScrollRows(int shift, std::string& out);
  int MatchingCells(int rowShift) const;
  // False, with the frame left half drawn, once `out` is longer than `limit`.
  bool DrawChangedCells(std::string& out, std::size_t limit = std::string::npos);
  void SwapDrawing(Drawing& other);
  int DrawFrom(int row, int column, std::string& out);
  std::optional<int> EraseFrom(int row, int column, std::string& out);
  int WriteFrom(int row, int column, std::string& out);
  void MoveCursor(int row, int column, std::string& out);
  void JumpCursor(int row, int column, std::string& out);
  std::size_t MoveCost(int row, int fromColumn, int column) const;
  bool RewriteGapInstead(int row, int column, std::size_t moveCost, std::string& out);
  std::string_view Glyph(std::uint8_t look) const;
  void SetPenFor(const Cell& look, int row, int column, std::string& out);
  void ChangePen(const Cell& look, int row, int column, std::string& out);
  Colour PenFor(const Cell& look, int row, int column) const;
  void PlaceProgramCursor(const Screen& screen, std::string& out);
  Cell& Front(int row, int column) { return front_[Index(row, column)]; }
  const Cell& Front(int row, int column) const { return front_[Index(row, column)]; }
  const Cell& Target(int row, int column) const { return target_[Index(row, column)]; }
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * Screen::kColumns + (column - 1));
  }

  OutputProfile profile_;
  // Only the sequences an ANSI.SYS-like BBS terminal knows.
  bool bbs_;
  bool softBlink_;
  int terminalRows_ = 0;
  int terminalColumns_ = 0;
  // What each cell looks like on the terminal, and what it should look like
  // at the end of the frame being drawn, with the parts that cannot be seen
  // made equal (LookOf).
  Buffer front_{};
  Buffer target_{};
  // The half of the blink cycle target_ was made for.
  bool targetBlinkOn_ = true;
  // The columns of each row where the terminal may not show the target:
  // every cell outside them does, so a frame plans only these (empty when
  // first > last).
  struct Span {
    int first = Screen::kColumns + 1;
    int last = 0;
  };
  using Spans = std::array<Span, Screen::kRows>;
  Spans stale_{};
  // Which rows of the picture presented last hold a cell that blinks in
  // software.
  std::array<bool, Screen::kRows> rowBlinks_{};
  // The last picture, and whether the terminal shows it (the one to keep
  // blinking), which it does not once invalidated.
  std::optional<Screen> picture_;
  bool pictureShown_ = false;
  std::chrono::nanoseconds blinkClock_{0};
  std::uint64_t scrollCount_ = 0;
  // What the terminal's pen and cursor are now; nullopt where unknown.
  std::optional<Colour> pen_;
  std::optional<int> cursorRow_;
  std::optional<int> cursorColumn_;
  std::optional<bool> cursorShown_;
  bool clearBeforeRepaint_ = false;
  std::optional<std::pair<int, int>> noticeSize_;

  struct Drawing {
    Buffer front;
    Spans stale;
    std::optional<Colour> pen;
    std::optional<int> cursorRow;
    std::optional<int> cursorColumn;
  };
};

}  // namespace console
