/*
 * Builds cursor, scroll-region and colour sequences as small values, and picks the shortest of
 * several moves that reach the same cell. Nothing is remembered between calls: the caller passes
 * in what it knows of the cursor and the pen, with nullopt for what it does not. The move
 * functions return whole sequences, while the colour functions only append parameters, leaving the
 * CSI and the final byte to the caller.
 */
#include "escape_sequences.h"

#include <algorithm>

#include "palette.h"

namespace console::escape {
namespace {

constexpr int kRows = Screen::kRows;

// The mask drops the bright bit, so 4 and 12 give the same index; callers express brightness
// separately.
int AnsiIndex(int pcColour) { return SwapPcAnsi(pcColour & 7); }

// The separator goes in only after an earlier parameter, because a terminal reads an empty one as
// 0, which in an SGR is a reset.
void AppendParameter(Sequence& params, std::string_view piece) {
  if (!params.empty()) params += ';';
  params += piece;
}

void AppendParameter(Sequence& params, int number) {
  if (!params.empty()) params += ';';
  params.AppendNumber(number);
}

// The prefix brings its own closing semicolon, so red follows it directly: 0xAA5500 ends in
// "170;85;0".
void AppendRgb(Sequence& params, std::string_view prefix, int pcColour) {
  std::uint32_t rgb = kVgaPalette[static_cast<std::size_t>(pcColour)];
  AppendParameter(params, prefix);
  params.AppendNumber(static_cast<int>(rgb >> 16));
  params += ';';
  params.AppendNumber(static_cast<int>((rgb >> 8) & 0xFF));
  params += ';';
  params.AppendNumber(static_cast<int>(rgb & 0xFF));
}

}  // namespace

Sequence Control(std::string_view parameters, char final) {
  Sequence text("\x1b[");
  text += parameters;
  text += final;
  return text;
}

Sequence PictureScrollRegion() {
  Sequence parameters("1;");
  parameters.AppendNumber(kRows);
  return Control(parameters, kScrollRegion);
}

// Callers pass at least 1, since terminals commonly take a count of 0 as 1.
Sequence Counted(int count, char final) {
  Sequence parameters;
  if (count != 1) parameters.AppendNumber(count);
  return Control(parameters, final);
}

Sequence CursorPosition(int row, int column) {
  if (row == 1 && column == 1) return Sequence(kCursorHome);
  Sequence parameters;
  parameters.AppendNumber(row);
  if (column != 1) {
    parameters += ';';
    parameters.AppendNumber(column);
  }
  return Control(parameters, kCursorPosition);
}

// From 10;40 to 11;1, CUP takes 5 bytes, but one row down and a carriage return take 4 and win.
// MoveInRowLength reckons the same candidates, so the two must change together.
Sequence CheapestMove(std::optional<int> fromRow, std::optional<int> fromColumn, int row,
                      int column, bool columnAbsolute) {
  if (fromRow == row && fromColumn == column) return Sequence();
  Sequence best = CursorPosition(row, column);
  // Relative moves need a known row; without one only the absolute position will do.
  if (!fromRow) return best;
  Sequence vertical;
  if (row > *fromRow) vertical = Counted(row - *fromRow, kCursorDown);
  if (row < *fromRow) vertical = Counted(*fromRow - row, kCursorUp);
  auto consider = [&](const Sequence& horizontal) {
    if (vertical.size() + horizontal.size() >= best.size()) return;
    best = vertical;
    best += horizontal;
  };
  if (fromColumn == column) consider(Sequence());
  // Works from an unknown column too, as it counts forward from column 1.
  Sequence carriageReturn(kCarriageReturn);
  if (column > 1) carriageReturn += Counted(column - 1, kCursorForward);
  consider(carriageReturn);
  if (fromColumn && column > *fromColumn) consider(Counted(column - *fromColumn, kCursorForward));
  if (fromColumn && column < *fromColumn) consider(Counted(*fromColumn - column, kCursorBack));
  if (columnAbsolute) {
    Sequence parameters;
    parameters.AppendNumber(column);
    consider(Control(parameters, kCursorColumn));
  }
  return best;
}

// Equal known pens append nothing; the caller must then send no SGR, as one without parameters is
// a reset.
void AppendAnsiColours(std::optional<Colour> from, Colour to, bool rgb, Sequence& params) {
  if (!from) params += '0';
  // The reset has already put blink out, so an unknown pen needs a 5 at most and no 25.
  if (from ? from->blink != to.blink : to.blink) AppendParameter(params, to.blink ? "5" : "25");
  if (!from || from->foreground != to.foreground) {
    if (rgb) {
      AppendRgb(params, "38;2;", to.foreground);
    } else {
      AppendParameter(params, (to.foreground < 8 ? 30 : 90) + AnsiIndex(to.foreground));
    }
  }
  if (!from || from->background != to.background) {
    if (rgb) {
      AppendRgb(params, "48;2;", to.background);
    } else {
      AppendParameter(params, 40 + AnsiIndex(to.background));
    }
  }
}

void AppendBbsColours(std::optional<Colour> from, Colour to, Sequence& params) {
  // A reset loses every attribute, so each test below also asks for it, which keeps an empty
  // `from` from being read.
  bool reset = !from || (from->foreground >= 8 && to.foreground < 8) || (from->blink && !to.blink);
  if (reset) params += '0';
  if (to.foreground >= 8 && (reset || from->foreground < 8)) AppendParameter(params, "1");
  if (to.blink && (reset || !from->blink)) AppendParameter(params, "5");
  // Compares without brightness: from 4 to 12 only the 1 is sent.
  if (reset || AnsiIndex(from->foreground) != AnsiIndex(to.foreground)) {
    AppendParameter(params, 30 + AnsiIndex(to.foreground));
  }
  if (reset || from->background != to.background) {
    AppendParameter(params, 40 + AnsiIndex(to.background));
  }
}

}  // namespace console::escape
