#include "probe_expectations.h"

#include <gtest/gtest.h>

namespace testing_support {
namespace {

struct ExpectedCell {
  int row;
  int column;
  const char* glyph;
  int foreground;
  int background;
  bool blink;
};

// One cell of each kind the probe draws, plus blanks beside them, which
// carry the colour the text-mode reset cleared the screen with.
std::vector<ExpectedCell> ProbeCells() {
  std::vector<ExpectedCell> cells = {
      {1, 1, "C", 14, 1, false},  {1, 13, "E", 14, 1, false}, {1, 14, " ", 7, 0, false},
      {2, 1, "░", 10, 4, false},  {2, 4, "█", 10, 4, false},  {2, 12, "φ", 10, 4, false},
      {3, 1, "☺", 12, 0, false},  {3, 5, "◙", 12, 0, false},  {3, 8, "⌂", 12, 0, false},
      {4, 1, "B", 13, 2, true},   {4, 5, "K", 13, 2, true},   {4, 6, " ", 7, 0, false},
      {25, 79, " ", 7, 0, false}, {25, 80, "Z", 0, 7, false}, {kProbeEchoRow, 1, "k", 7, 0, false},
  };
  for (int foreground = 0; foreground < 16; ++foreground) {
    cells.push_back({5, 1 + foreground, "#", foreground, 0, false});
  }
  for (int background = 0; background < 8; ++background) {
    cells.push_back({6, 1 + background, "@", 15, background, false});
  }
  return cells;
}

std::string Padded(std::string row, int glyphs, int columns) {
  return row + std::string(static_cast<std::size_t>(columns - glyphs), ' ');
}

}  // namespace

PtyOptions ProbeOptions(std::vector<std::string> arguments, int rows, int columns) {
  PtyOptions options;
  options.argv = {ProgramPath("QOR_CONSOLE_PROBE")};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.rows = rows;
  options.columns = columns;
  return options;
}

std::vector<std::string> ProbePictureRows(int rows, int columns) {
  std::vector<std::string> picture(static_cast<std::size_t>(rows),
                                   std::string(static_cast<std::size_t>(columns), ' '));
  picture[0] = Padded("CONSOLE PROBE", 13, columns);
  picture[1] = Padded("░▒▓█▄▀═─·∙°φ", 12, columns);
  picture[2] = Padded("☺☻♥•◙♪←⌂", 8, columns);
  picture[3] = Padded("BLINK", 5, columns);
  picture[4] = Padded("################", 16, columns);
  picture[5] = Padded("@@@@@@@@", 8, columns);
  picture[kProbeEchoRow - 1] = Padded("keys:", 5, columns);
  picture[24] = Padded(std::string(79, ' ') + "Z", 80, columns);
  return picture;
}

bool ShowsProbePicture(const PtyProgram& program) {
  if (program.Rows() < 25 || program.Columns() < 80) return false;
  std::vector<std::string> expected = ProbePictureRows(program.Rows(), program.Columns());
  for (int row = 1; row <= program.Rows(); ++row) {
    if (program.RowText(row) != expected[static_cast<std::size_t>(row - 1)]) return false;
  }
  return true;
}

void ExpectProbePicture(PtyProgram& program) {
  EXPECT_TRUE(program.WaitUntil([&] { return ShowsProbePicture(program); }))
      << program.ScreenText();
}

void ExpectProbeColours(const PtyProgram& program) {
  for (const ExpectedCell& expected : ProbeCells()) {
    SCOPED_TRACE("cell " + std::to_string(expected.row) + "," + std::to_string(expected.column));
    ShownCell shown = program.CellAt(expected.row, expected.column);
    // What a person sees: a blank shows no foreground nor blink, a steady
    // full block no background.
    bool blank = std::string_view(expected.glyph) == " ";
    bool steadyBlock = std::string_view(expected.glyph) == "█" && !expected.blink;
    EXPECT_EQ(shown.glyph, expected.glyph);
    EXPECT_EQ(blank ? expected.foreground : shown.foreground, expected.foreground);
    EXPECT_EQ(steadyBlock ? expected.background : shown.background, expected.background);
    EXPECT_EQ(!blank && shown.blink, expected.blink);
    EXPECT_FALSE(shown.bold);
  }
}

void ExpectSameSettings(const termios& now, const termios& before) {
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_cflag, before.c_cflag);
  for (int index : {VINTR, VQUIT, VERASE, VKILL, VEOF, VSTART, VSTOP, VSUSP, VMIN, VTIME}) {
    SCOPED_TRACE("c_cc[" + std::to_string(index) + "]");
    EXPECT_EQ(now.c_cc[index], before.c_cc[index]);
  }
}

}  // namespace testing_support
