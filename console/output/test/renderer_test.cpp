// The renderer is judged by what a real terminal emulator shows after its
// bytes, cell for cell, not by the bytes themselves.
#include "renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cp437.h"
#include "emulated_terminal.h"
#include "screen.h"
#include "screen_reading.h"

namespace {

using console::Cell;
using console::Colour;
using console::ColourMode;
using console::Encoding;
using console::OutputProfile;
using console::Renderer;
using console::Screen;
using testing_support::EmulatedTerminal;
using testing_support::ShownCell;

using namespace std::chrono_literals;

constexpr std::string_view kMarker = "#";

// The glyph a person sees for a cell byte on a terminal of this profile.
std::uint8_t ShownGlyph(std::uint8_t glyph, const OutputProfile& profile) {
  return profile.encoding == Encoding::kCp437 ? console::Cp437LookAlike(glyph) : glyph;
}

// What a person sees in the cell is `want`: the glyph, the foreground where
// it shows (not on a blank), the background where it shows (not under a
// steady full block), blink where it shows (not on a blank), each colour in
// the form the profile promises. A cell that blinks in software is steady,
// and a blank in the half of the cycle where the blink is off. Under a
// shown cursor, which many terminals draw in the colour of the text there,
// a blank's foreground shows too.
bool LooksLike(const ShownCell& shown, Cell want, const OutputProfile& profile, bool blinkOn,
               bool underCursor) {
  if (profile.blink == console::BlinkMode::kSoftware && want.colour.blink) {
    want.colour.blink = false;
    if (!blinkOn) want.glyph = ' ';
  }
  std::uint8_t glyph = ShownGlyph(want.glyph, profile);
  bool blank = console::ShowsBlank(glyph);
  bool steadyBlock = glyph == 0xDB && !want.colour.blink;
  if (blank ? shown.glyph != " " : shown.erased || shown.glyph != console::Cp437Utf8(glyph)) {
    return false;
  }
  bool bbs = profile.encoding == Encoding::kCp437;
  bool rgb = !bbs && profile.colourMode == ColourMode::kTrueColour;
  int foreground = want.colour.foreground;
  bool foregroundSame =
      bbs ? shown.foreground == (foreground & 7) && shown.bold == (foreground >= 8)
          : shown.foreground == foreground && !shown.bold;
  if ((!blank || underCursor) && (!foregroundSame || shown.foregroundRgb != rgb)) return false;
  if (!steadyBlock && (shown.background != want.colour.background || shown.backgroundRgb != rgb)) {
    return false;
  }
  return blank || shown.blink == want.colour.blink;
}

// The emulator's top left 80 x 25 cells and cursor show exactly `screen`.
::testing::AssertionResult ShowsScreen(const EmulatedTerminal& terminal, const Screen& screen,
                                       const OutputProfile& profile, bool blinkOn = true) {
  ::testing::AssertionResult same =
      testing_support::SameRows(terminal, screen, [&](int row, int column) {
        bool underCursor = screen.CursorVisible() && row == screen.Row() &&
                           column == std::min(screen.Column(), Screen::kColumns);
        return LooksLike(terminal.CellAt(row, column), screen.At(row, column), profile, blinkOn,
                         underCursor);
      });
  if (!same) return same;
  // Where a hidden cursor stands cannot be seen, so only a shown one must
  // stand at the program's cursor.
  int column = std::min(screen.Column(), Screen::kColumns);
  bool placed = terminal.CursorRow() == screen.Row() && terminal.CursorColumn() == column;
  if ((screen.CursorVisible() && !placed) || terminal.CursorVisible() != screen.CursorVisible()) {
    return ::testing::AssertionFailure()
           << "cursor shown at " << terminal.CursorRow() << "," << terminal.CursorColumn()
           << (terminal.CursorVisible() ? " visible" : " hidden") << ", want " << screen.Row()
           << "," << column << (screen.CursorVisible() ? " visible" : " hidden");
  }
  return ::testing::AssertionSuccess();
}

// The bytes as a terminal of this profile reads them, in UTF-8 for the
// emulator: a code page 437 terminal takes every byte from 0x80 up as a
// glyph of its own.
std::string AsUtf8(std::string_view bytes, const OutputProfile& profile) {
  if (profile.encoding == Encoding::kUtf8) return std::string(bytes);
  std::string utf8;
  for (char byte : bytes) {
    auto value = static_cast<unsigned char>(byte);
    if (value < 0x80) {
      utf8 += byte;
    } else {
      console::AppendUtf8(utf8, console::Cp437ToUnicode(value));
    }
  }
  return utf8;
}

// Marks the rows below the picture, leaving cursor and pen as they were.
void MarkRowsBelow(EmulatedTerminal& terminal) {
  std::string marks =
      "\x1b"
      "7\x1b[0;35m";
  for (int row = Screen::kRows + 1; row <= terminal.Rows(); ++row) {
    marks += "\x1b[" + std::to_string(row) + "H" + std::string(terminal.Columns(), kMarker[0]);
  }
  terminal.Feed(marks +
                "\x1b"
                "8");
}

// Rows below the picture keep their marks (when `marked`); cells right of
// it are blanks in the terminal's default colours, as the start left them.
::testing::AssertionResult OutsideUntouched(const EmulatedTerminal& terminal, bool marked) {
  for (int row = 1; row <= terminal.Rows(); ++row) {
    for (int column = 1; column <= terminal.Columns(); ++column) {
      if (row <= Screen::kRows && column <= Screen::kColumns) continue;
      ShownCell shown = terminal.CellAt(row, column);
      bool untouched = marked && row > Screen::kRows
                           ? shown.glyph == kMarker && shown.foreground == 5
                           : shown.erased && shown.background == -1;
      if (!untouched) {
        return ::testing::AssertionFailure()
               << "outside cell " << row << "," << column << " shows '" << shown.glyph << "' on "
               << shown.background;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A cell byte sent raw would act on the terminal instead of showing.
::testing::AssertionResult OnlyEscapeAndReturnControls(std::string_view bytes) {
  for (char byte : bytes) {
    auto value = static_cast<unsigned char>(byte);
    if ((value < 0x20 && value != 0x1B && value != '\r') || value == 0x7F) {
      return ::testing::AssertionFailure() << "control byte " << int{value} << " sent";
    }
  }
  return ::testing::AssertionSuccess();
}

// What a shell left on the terminal before the program started.
std::string ShellHistory(int rows) {
  std::string history = "\x1b[1;33;44m";
  for (int row = 1; row < rows; ++row) history += "$ ls -l some/where\r\n";
  return history + "\x1b[0m$ ";
}

// One frame's worth of random screen operations: colours, moves, text of
// any byte (control bytes included), new lines, scroll bursts, clears,
// cursor visibility and sparse touch-ups.
void RandomFrame(Screen& screen, std::mt19937& random) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
  int operations = pick(1, 6);
  for (int i = 0; i < operations; ++i) {
    switch (pick(0, 13)) {
      case 0:
      case 1:
        screen.SetColour(pick(0, 31), pick(0, 7));
        break;
      case 2:
        screen.SetColour(pick(0, 31));
        break;
      case 3:
      case 4:
        screen.MoveTo(pick(1, 25), pick(1, 80));
        break;
      case 5:
      case 6:
      case 7: {
        std::string text(static_cast<std::size_t>(pick(1, 90)), '\0');
        for (char& byte : text) byte = static_cast<char>(pick(0, 255));
        screen.WriteText(text);
        break;
      }
      case 8:
        screen.NewLine();
        break;
      case 9: {
        screen.MoveTo(25, pick(1, 80));
        int lines = pick(1, 30);
        for (int line = 0; line < lines; ++line) screen.NewLine();
        break;
      }
      case 10:
        if (pick(0, 3) == 0) screen.ClearScreen();
        break;
      case 11:
        screen.SetCursorVisible(pick(0, 1) == 1);
        break;
      case 12:
      case 13: {
        // Sparse changes with short gaps of unchanged cells, as a program
        // redrawing a screen that differs in a few places makes.
        int row = pick(1, 25);
        int first = pick(1, 70);
        for (int column = first; column <= first + 10; ++column) {
          if (pick(0, 2) != 0) continue;
          screen.At(row, column) =
              Cell{static_cast<std::uint8_t>(pick(0, 255)),
                   Colour{static_cast<std::uint8_t>(pick(0, 15)), pick(0, 3) == 0,
                          static_cast<std::uint8_t>(pick(0, 7))}};
        }
        break;
      }
    }
  }
}

struct ControlSequence {
  std::string parameters;
  char final;
};

// Every CSI sequence in `bytes`, in order.
std::vector<ControlSequence> ControlSequences(std::string_view bytes) {
  std::vector<ControlSequence> found;
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = bytes.find_first_not_of("0123456789;?", at + 2);
    if (end == std::string_view::npos) break;
    found.push_back({std::string(bytes.substr(at + 2, end - at - 2)), bytes[end]});
  }
  return found;
}

// SGR parameters, one by one, of every colour sequence in `bytes`.
std::vector<int> ColourParameters(std::string_view bytes) {
  std::vector<int> values;
  for (const ControlSequence& sequence : ControlSequences(bytes)) {
    if (sequence.final != 'm') continue;
    std::string parameters = sequence.parameters + ';';
    for (std::size_t at = 0, end; (end = parameters.find(';', at)) != std::string::npos;
         at = end + 1) {
      values.push_back(std::stoi(parameters.substr(at, end - at)));
    }
  }
  return values;
}

// An ANSI.SYS-like terminal knows these colour parameters and sequences
// only: no 22 or 25, no 90-97, no 24-bit, no CHA, no scroll region.
::testing::AssertionResult OnlyBbsSequences(std::string_view bytes) {
  for (const ControlSequence& sequence : ControlSequences(bytes)) {
    if (std::string_view("GrS").find(sequence.final) != std::string_view::npos) {
      return ::testing::AssertionFailure() << "CSI " << sequence.parameters << sequence.final;
    }
  }
  for (int value : ColourParameters(bytes)) {
    bool known = value == 0 || value == 1 || value == 5 || (value >= 30 && value <= 37) ||
                 (value >= 40 && value <= 47);
    if (!known) return ::testing::AssertionFailure() << "SGR parameter " << value;
  }
  return ::testing::AssertionSuccess();
}

// Where erased cells do not take the background, erasing cannot draw the
// picture, which never uses the terminal's default colours.
::testing::AssertionResult NoErase(std::string_view bytes) {
  for (const ControlSequence& sequence : ControlSequences(bytes)) {
    if (std::string_view("XKJ").find(sequence.final) != std::string_view::npos) {
      return ::testing::AssertionFailure() << "CSI " << sequence.parameters << sequence.final;
    }
  }
  return ::testing::AssertionSuccess();
}

struct TerminalSetup {
  std::string name;
  OutputProfile profile;
  int rows = 25;
  int columns = 80;
};

[[maybe_unused]] void PrintTo(const TerminalSetup& setup, std::ostream* out) { *out << setup.name; }

class RendererRoundTrip : public ::testing::TestWithParam<TerminalSetup> {};

TEST_P(RendererRoundTrip, RandomOperationsShowExactlyTheScreen) {
  const TerminalSetup setup = GetParam();
  const OutputProfile& profile = setup.profile;
  bool bbs = profile.encoding == Encoding::kCp437;
  bool softBlink = profile.blink == console::BlinkMode::kSoftware;
  std::map<char, int> used;  // sequences by final byte, over all seeds
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    EmulatedTerminal terminal(setup.rows, setup.columns);
    terminal.Feed(ShellHistory(setup.rows));
    Renderer renderer(profile);
    renderer.SetTerminalSize(setup.rows, setup.columns);
    Screen screen;
    std::string bytes;
    renderer.Start(bytes);
    renderer.Present(screen, bytes);
    terminal.Feed(AsUtf8(bytes, profile));
    ASSERT_TRUE(ShowsScreen(terminal, screen, profile));
    ASSERT_TRUE(OutsideUntouched(terminal, false)) << "the start clears the terminal once";
    MarkRowsBelow(terminal);

    int framesScrolledByTerminal = 0;
    bool blinkOn = true;
    for (int frame = 1; frame <= 250; ++frame) {
      RandomFrame(screen, random);
      bytes.clear();
      renderer.Present(screen, bytes);
      if (softBlink && frame % 3 == 0) {
        renderer.AdvanceBlinkClock(Renderer::kBlinkHalfPeriod, bytes);
        blinkOn = !blinkOn;
      }
      terminal.Feed(AsUtf8(bytes, profile));
      if (bytes.find("\x1b[1;25r") != std::string::npos) ++framesScrolledByTerminal;
      for (const ControlSequence& sequence : ControlSequences(bytes)) ++used[sequence.final];
      ASSERT_TRUE(OnlyEscapeAndReturnControls(bytes)) << "frame " << frame;
      ASSERT_TRUE(!bbs || OnlyBbsSequences(bytes)) << "frame " << frame;
      ASSERT_TRUE(profile.capabilities.bce || NoErase(bytes)) << "frame " << frame;
      std::vector<int> colours = ColourParameters(bytes);
      ASSERT_TRUE(!softBlink || std::count(colours.begin(), colours.end(), 5) == 0)
          << "frame " << frame;
      ASSERT_TRUE(ShowsScreen(terminal, screen, profile, blinkOn)) << "frame " << frame;
      ASSERT_TRUE(OutsideUntouched(terminal, true)) << "frame " << frame;
    }
    // The scroll path must really have been exercised above, except where
    // rows are redrawn instead.
    EXPECT_EQ(bbs, framesScrolledByTerminal == 0);
    EXPECT_TRUE(bbs || framesScrolledByTerminal > 10);
  }
  // Each optional sequence is sent only where the terminal allows it (the
  // clear of a frame only on a terminal of exactly the picture's size), and
  // where it does, the random frames exercise it.
  const console::Capabilities& can = profile.capabilities;
  bool erases = can.bce && (can.ech || (can.el && setup.columns == 80));
  EXPECT_TRUE(used['X'] == 0 || (can.bce && can.ech));
  EXPECT_TRUE(used['K'] == 0 || (can.bce && can.el && setup.columns == 80));
  EXPECT_EQ(used['X'] + used['K'] > 0, erases);
  EXPECT_EQ(used['J'] > 0, can.bce && setup.rows == 25 && setup.columns == 80);
  EXPECT_EQ(used['b'] > 0, can.rep);
}

// Capabilities named in `names`, e.g. "bce ech".
console::Capabilities Capable(std::string_view names) {
  auto has = [&](std::string_view name) { return names.find(name) != std::string_view::npos; };
  console::Capabilities capabilities;
  capabilities.bce = has("bce");
  capabilities.ech = has("ech");
  capabilities.el = has("el");
  capabilities.rep = has("rep");
  capabilities.blink = has("blink");
  return capabilities;
}

OutputProfile Profile(ColourMode mode, std::string_view capabilities = "",
                      Encoding encoding = Encoding::kUtf8,
                      console::BlinkMode blink = console::BlinkMode::kTerminal) {
  OutputProfile profile;
  profile.encoding = encoding;
  profile.colourMode = mode;
  profile.blink = blink;
  profile.capabilities = Capable(capabilities);
  return profile;
}

constexpr ColourMode k16 = ColourMode::kAnsi16;
constexpr ColourMode k24 = ColourMode::kTrueColour;

constexpr std::string_view kAll = "bce ech el rep";
constexpr char kSpaces[] =
    "                                                                                ";

// libvterm erases in the current background, as a bce terminal does, so the
// paths without bce are checked by their bytes (NoErase) as well. Code page
// 437 ignores the colour mode.
INSTANTIATE_TEST_SUITE_P(
    Terminals, RendererRoundTrip,
    ::testing::Values(
        TerminalSetup{"Ansi16_25x80", Profile(k16)},
        TerminalSetup{"TrueColour_25x80", Profile(k24)},
        TerminalSetup{"Ansi16_30x100", Profile(k16), 30, 100},
        TerminalSetup{"TrueColour_30x100", Profile(k24), 30, 100},
        TerminalSetup{"Ansi16_25x80_All", Profile(k16, kAll)},
        TerminalSetup{"TrueColour_25x80_All", Profile(k24, kAll)},
        TerminalSetup{"Ansi16_30x100_All", Profile(k16, kAll), 30, 100},
        TerminalSetup{"TrueColour_30x100_All", Profile(k24, kAll), 30, 100},
        TerminalSetup{"Ansi16_30x80_All", Profile(k16, kAll), 30, 80},
        TerminalSetup{"Ansi16_25x80_BceEch", Profile(k16, "bce ech")},
        TerminalSetup{"TrueColour_25x80_BceEl", Profile(k24, "bce el")},
        TerminalSetup{"Ansi16_25x80_RepWithoutBce", Profile(k16, "ech el rep")},
        TerminalSetup{"Cp437_25x80", Profile(k24, "", Encoding::kCp437)},
        TerminalSetup{"Cp437_30x100", Profile(k16, "", Encoding::kCp437), 30, 100},
        TerminalSetup{"Cp437_25x80_BceEl", Profile(k16, "bce el", Encoding::kCp437)},
        TerminalSetup{"SoftBlink_25x80_All",
                      Profile(k16, kAll, Encoding::kUtf8, console::BlinkMode::kSoftware)},
        TerminalSetup{"SoftBlink_Cp437_30x100",
                      Profile(k16, "", Encoding::kCp437, console::BlinkMode::kSoftware), 30, 100}),
    [](const ::testing::TestParamInfo<TerminalSetup>& param) { return param.param.name; });

// A renderer that has shown `screen` on `terminal`.
struct Shown {
  explicit Shown(OutputProfile outputProfile = {}, int rows = 25, int columns = 80)
      : profile(outputProfile), terminal(rows, columns), renderer(outputProfile) {
    renderer.SetTerminalSize(rows, columns);
    std::string start;
    renderer.Start(start);
    terminal.Feed(start);
    screen.SetColour(14, 1);
    screen.ClearScreen();
    screen.MoveTo(3, 5);
    screen.WriteText("\xB0\xB1\xB2\xDB ready \x01");
    screen.SetColour(7, 0);
    screen.MoveTo(25, 1);
    Present();
  }
  std::string Present() {
    std::string bytes;
    renderer.Present(screen, bytes);
    terminal.Feed(AsUtf8(bytes, profile));
    return bytes;
  }
  OutputProfile profile;
  EmulatedTerminal terminal;
  Renderer renderer;
  Screen screen;
};

TEST(Renderer, UnchangedFrameSendsNothing) {
  Shown shown;
  EXPECT_EQ(shown.Present(), "");
  shown.screen.WriteText("x");
  shown.screen.NewLine();  // a scroll
  EXPECT_NE(shown.Present(), "");
  EXPECT_EQ(shown.Present(), "");
  EXPECT_TRUE(ShowsScreen(shown.terminal, shown.screen, shown.profile));
}

TEST(Renderer, OneCellChangeCostsLittle) {
  struct Case {
    const char* name;
    std::size_t most;
    std::function<void(Screen&)> change;
  };
  // At most the bytes each took before the optional sequences came in.
  const std::vector<Case> cases = {
      {"same colour, far from the cursor", 14, [](Screen& s) { s.At(12, 40).glyph = 'x'; }},
      {"new foreground", 19,
       [](Screen& s) {
         s.At(12, 40) = Cell{'x', Colour{12, false, 1}};
       }},
      {"new foreground and background", 22,
       [](Screen& s) {
         s.At(12, 40) = Cell{'x', Colour{9, false, 4}};
       }},
      {"bottom right corner", 17,
       [](Screen& s) {
         s.At(25, 80) = Cell{0xB1, Colour{15, false, 0}};
       }},
      {"next to the cursor", 14, [](Screen& s) { s.At(25, 2).glyph = 'y'; }},
      {"cursor moves only", 14, [](Screen& s) { s.MoveTo(1, 1); }},
  };
  for (const OutputProfile& profile : {Profile(k16), Profile(k16, kAll)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Shown shown(profile);
      c.change(shown.screen);
      std::string bytes = shown.Present();
      EXPECT_LE(bytes.size(), c.most);
      EXPECT_TRUE(ShowsScreen(shown.terminal, shown.screen, shown.profile));
    }
  }
}

TEST(Renderer, BlankRunsAreErasedOnlyWhereErasesTakeTheBackground) {
  struct Case {
    const char* name;
    OutputProfile profile;
    int rows;
    int columns;
    std::string_view sent;  // must be in the frame
    std::size_t most;       // bytes
  };
  const std::vector<Case> cases = {
      {"erase to the row's end", Profile(k16, kAll), 25, 80, "\x1b[K", 16},
      {"wider terminal: erase the cells", Profile(k16, kAll), 30, 100, "\x1b[80X", 18},
      {"no bce: spaces", Profile(k16, "ech el rep"), 25, 80, " \x1b[79b", 20},
      {"safe set: spaces", Profile(k16), 25, 80, std::string_view(kSpaces, 80), 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown shown(c.profile, c.rows, c.columns);
    shown.screen.SetCursorVisible(false);
    shown.screen.SetColour(12, 4);
    shown.screen.MoveTo(12, 1);
    shown.screen.WriteText(std::string(80, 'x'));
    shown.Present();
    for (int column = 1; column <= Screen::kColumns; ++column) {
      shown.screen.At(12, column) = Cell{' ', Colour{3, true, 2}};
    }
    std::string bytes = shown.Present();
    EXPECT_NE(bytes.find(c.sent), std::string::npos) << bytes;
    EXPECT_LE(bytes.size(), c.most);
    EXPECT_TRUE(c.profile.capabilities.bce || NoErase(bytes));
    EXPECT_TRUE(ShowsScreen(shown.terminal, shown.screen, shown.profile));
  }
}

TEST(Renderer, ColoursThatCannotBeSeenCostNothing) {
  // Between two cells in 15 on 1: blanks in another foreground, blinking
  // too, and steady full blocks on another background.
  Shown shown(Profile(k24));
  Screen& screen = shown.screen;
  screen.SetColour(7, 0);
  screen.ClearScreen();
  shown.Present();
  screen.MoveTo(10, 1);
  screen.SetColour(15, 1);
  screen.WriteText("A");
  screen.SetColour(19, 1);
  screen.WriteText("   ");
  screen.SetColour(15, 4);
  screen.WriteText("\xDB\xDB");
  screen.SetColour(15, 1);
  screen.WriteText("B");
  screen.SetCursorVisible(false);
  std::string bytes = shown.Present();
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'm'), 1) << bytes;
  EXPECT_TRUE(ShowsScreen(shown.terminal, shown.screen, shown.profile));
}

// ---- software blink, on a virtual clock ---------------------------------

// The cells whose look differs between two moments of the emulator.
std::vector<std::pair<int, int>> ChangedCells(const std::vector<ShownCell>& before,
                                              const EmulatedTerminal& terminal) {
  std::vector<std::pair<int, int>> changed;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const ShownCell& was =
          before[static_cast<std::size_t>((row - 1) * Screen::kColumns + column - 1)];
      ShownCell now = terminal.CellAt(row, column);
      if (was.glyph != now.glyph || was.foreground != now.foreground ||
          was.background != now.background) {
        changed.emplace_back(row, column);
      }
    }
  }
  return changed;
}

std::vector<ShownCell> AllCells(const EmulatedTerminal& terminal) {
  std::vector<ShownCell> cells;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      cells.push_back(terminal.CellAt(row, column));
    }
  }
  return cells;
}

TEST(SoftwareBlink, OnlyTheBlinkingCellsToggleEachHalfCycle) {
  Shown shown(Profile(k16, kAll, Encoding::kUtf8, console::BlinkMode::kSoftware));
  Screen& screen = shown.screen;
  screen.MoveTo(10, 10);
  screen.SetColour(7, 1);
  screen.WriteText("Press a key");
  screen.SetColour(16 + 15, 1);  // blinking white dots
  screen.WriteText("\xF9\xF9\xF9");
  screen.SetColour(16 + 4, 2);  // a blinking blank: nothing to toggle
  screen.WriteText(" ");
  std::string bytes = shown.Present();
  const std::vector<std::pair<int, int>> dots = {{10, 21}, {10, 22}, {10, 23}};
  ASSERT_TRUE(ShowsScreen(shown.terminal, screen, shown.profile, true));
  ASSERT_EQ(shown.renderer.UntilBlinkToggle(), Renderer::kBlinkHalfPeriod);

  bool blinkOn = true;
  for (int toggle = 1; toggle <= 4; ++toggle) {
    SCOPED_TRACE("toggle " + std::to_string(toggle));
    std::vector<ShownCell> before = AllCells(shown.terminal);
    std::string early;
    shown.renderer.AdvanceBlinkClock(*shown.renderer.UntilBlinkToggle() - 1ns, early);
    EXPECT_EQ(early, "");
    std::string toggled;
    shown.renderer.AdvanceBlinkClock(1ns, toggled);
    shown.terminal.Feed(toggled);
    bytes += toggled;
    blinkOn = !blinkOn;
    EXPECT_EQ(ChangedCells(before, shown.terminal), dots);
    EXPECT_TRUE(ShowsScreen(shown.terminal, screen, shown.profile, blinkOn));
    EXPECT_EQ(shown.renderer.UntilBlinkToggle(), Renderer::kBlinkHalfPeriod);
  }
  std::vector<int> colours = ColourParameters(bytes);
  EXPECT_EQ(std::count(colours.begin(), colours.end(), 5), 0) << "never SGR 5";

  // A blinking cell written over with a steady one stays put.
  screen.MoveTo(10, 21);
  screen.SetColour(14, 1);
  screen.WriteText("!");
  shown.Present();
  for (int toggle = 1; toggle <= 2; ++toggle) {
    std::string toggled;
    shown.renderer.AdvanceBlinkClock(Renderer::kBlinkHalfPeriod, toggled);
    shown.terminal.Feed(toggled);
    blinkOn = !blinkOn;
    EXPECT_EQ(shown.terminal.CellAt(10, 21).glyph, "!");
    EXPECT_TRUE(ShowsScreen(shown.terminal, screen, shown.profile, blinkOn));
  }

  // Ending in the off half leaves the glyphs readable.
  if (blinkOn) {
    std::string toggled;
    shown.renderer.AdvanceBlinkClock(Renderer::kBlinkHalfPeriod, toggled);
    shown.terminal.Feed(toggled);
  }
  std::string finish;
  shown.renderer.Finish(screen, finish);
  shown.terminal.Feed(finish);
  EXPECT_EQ(shown.terminal.CellAt(10, 22).glyph, "∙");
}

TEST(SoftwareBlink, TogglesAtTheVgaRate) {
  Shown shown(Profile(k16, "", Encoding::kUtf8, console::BlinkMode::kSoftware));
  shown.screen.SetColour(16 + 14, 0);
  shown.screen.WriteText("*");
  shown.Present();
  std::vector<int> toggleTimes;  // milliseconds
  for (int millisecond = 1; millisecond <= 10'000; ++millisecond) {
    std::string bytes;
    shown.renderer.AdvanceBlinkClock(1ms, bytes);
    if (!bytes.empty()) toggleTimes.push_back(millisecond);
  }
  // 32 frames at 70 Hz a cycle: a toggle each 228.6 ms.
  ASSERT_EQ(toggleTimes.size(), 43u);
  for (std::size_t toggle = 0; toggle < toggleTimes.size(); ++toggle) {
    EXPECT_EQ(toggleTimes[toggle],
              static_cast<int>(std::ceil(static_cast<double>(toggle + 1) * 16000.0 / 70)));
  }
}

TEST(SoftwareBlink, NoTimerWithoutACellThatWouldChange) {
  struct Case {
    const char* name;
    console::BlinkMode mode;
    int colour;  // appgen's 0-31
    std::string_view text;
  };
  for (const Case& c : std::vector<Case>{
           {"nothing blinks", console::BlinkMode::kSoftware, 14, "abc"},
           {"only blanks blink", console::BlinkMode::kSoftware, 16 + 14, "  \xFF"},
           {"the terminal blinks", console::BlinkMode::kTerminal, 16 + 14, "abc"},
       }) {
    SCOPED_TRACE(c.name);
    Shown shown(Profile(k16, "", Encoding::kUtf8, c.mode));
    shown.screen.SetColour(c.colour, 0);
    shown.screen.WriteText(c.text);
    shown.Present();
    EXPECT_EQ(shown.renderer.UntilBlinkToggle(), std::nullopt);
    std::string bytes;
    shown.renderer.AdvanceBlinkClock(Renderer::kBlinkHalfPeriod, bytes);
    EXPECT_EQ(bytes, "");
  }
  // Nor while the terminal shows anything but the picture.
  Shown shown(Profile(k16, "", Encoding::kUtf8, console::BlinkMode::kSoftware));
  shown.screen.SetColour(16 + 14, 0);
  shown.screen.WriteText("abc");
  shown.Present();
  std::string notice;
  shown.renderer.PresentTooSmall(shown.screen, 20, 70, notice);
  EXPECT_EQ(shown.renderer.UntilBlinkToggle(), std::nullopt);
}

TEST(Renderer, TooSmallTerminalShowsNoticeUntilLargeEnough) {
  for (auto [rows, columns] : {std::pair(20, 70), std::pair(30, 40), std::pair(24, 80)}) {
    SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(columns));
    Shown shown;
    shown.terminal.Resize(rows, columns);
    std::string notice;
    shown.renderer.PresentTooSmall(shown.screen, rows, columns, notice);
    shown.terminal.Feed(notice);
    std::string text;
    for (int row = 1; row <= 3; ++row) text += shown.terminal.RowText(row);
    std::string expected = "This program needs an 80 x 25 terminal; this one is " +
                           std::to_string(columns) + " x " + std::to_string(rows) + ".";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    std::string again;
    shown.renderer.PresentTooSmall(shown.screen, rows, columns, again);
    EXPECT_EQ(again, "");

    shown.terminal.Resize(25, 80);
    shown.Present();
    EXPECT_TRUE(ShowsScreen(shown.terminal, shown.screen, shown.profile));
  }
}

TEST(Renderer, FinishLeavesTheShellAtTheProgramCursor) {
  Shown shown(Profile(k24));
  shown.screen.SetColour(28, 5);  // blinking, bright
  shown.screen.SetCursorVisible(false);
  shown.screen.MoveTo(10, 1);
  shown.screen.WriteText(std::string(80, '='));  // cursor "just past" column 80
  shown.Present();
  std::string bytes;
  shown.renderer.Finish(shown.screen, bytes);
  shown.terminal.Feed(bytes);
  EXPECT_TRUE(shown.terminal.CursorVisible());
  EXPECT_EQ(shown.terminal.CursorRow(), 10);
  EXPECT_EQ(shown.terminal.CursorColumn(), 80);

  // The shell's own output: plain colours, and autowrap is back.
  shown.terminal.Feed("$>");
  ShownCell prompt = shown.terminal.CellAt(10, 80);
  EXPECT_EQ(prompt.glyph, "$");
  EXPECT_EQ(prompt.foreground, -1);
  EXPECT_EQ(prompt.background, -1);
  EXPECT_FALSE(prompt.blink);
  EXPECT_EQ(shown.terminal.CellAt(11, 1).glyph, ">");
}

TEST(Renderer, EmergencyRestoreKeepsTheCursorWhereItIs) {
  Shown shown({}, 30, 100);
  shown.screen.SetColour(20, 3);
  shown.screen.SetCursorVisible(false);
  shown.screen.MoveTo(7, 33);
  shown.Present();
  // As if a crash cut a frame short inside a scroll.
  shown.terminal.Feed("\x1b[1;25r\x1b[7;33H");
  shown.terminal.Feed(Renderer::EmergencyRestore());
  EXPECT_TRUE(shown.terminal.CursorVisible());
  EXPECT_EQ(shown.terminal.CursorRow(), 7);
  EXPECT_EQ(shown.terminal.CursorColumn(), 33);
  // The whole terminal scrolls again, and plain colours are back.
  shown.terminal.Feed("\x1b[30;1Hlast\n");
  EXPECT_EQ(shown.terminal.CellAt(29, 1).glyph, "l");
  EXPECT_EQ(shown.terminal.CellAt(29, 1).foreground, -1);
  EXPECT_FALSE(shown.terminal.CellAt(29, 1).blink);
}

}  // namespace
