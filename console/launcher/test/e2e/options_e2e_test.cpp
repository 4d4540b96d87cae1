// Both real programs: the options their --help lists, a refused command
// line, and the colours chosen from the environment (GNU screen drops
// 24-bit SGR, so nothing may depend on it there).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_harness.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtyProgram;

const char* const kPrograms[] = {QOR_APPGEN_BINARY, QOR_LITVIEW_BINARY};

PtyOptions WithoutTerminal(const char* program, std::vector<std::string> arguments) {
  PtyOptions options;
  options.argv = {program};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.noControllingTerminal = true;
  return options;
}

TEST(ProgramOptions, HelpListsTheOptionsAndABadOneGivesTheUsage) {
  for (const char* path : kPrograms) {
    SCOPED_TRACE(path);
    PtyProgram help(WithoutTerminal(path, {"--help"}));
    EXPECT_EQ(help.WaitExit(), 0);
    for (const char* option : {"--colours=auto|16|24bit", "--blink=auto|terminal|soft", "--cp437",
                               "--help", "--version"}) {
      EXPECT_NE(help.Output().find(option), std::string::npos) << option << "\n" << help.Output();
    }
    EXPECT_EQ(help.ErrorOutput(), "");

    PtyProgram refused(WithoutTerminal(path, {"--blink=sometimes"}));
    EXPECT_EQ(refused.WaitExit(), 2);
    EXPECT_EQ(refused.Output(), "");
    EXPECT_NE(refused.ErrorOutput().find("unknown blink in '--blink=sometimes'"), std::string::npos)
        << refused.ErrorOutput();
    EXPECT_NE(refused.ErrorOutput().find("--cp437"), std::string::npos) << "the usage follows";
  }
}

TEST(ProgramOptions, TwentyFourBitColourOnlyWhereTheTerminalKeepsIt) {
  const std::string insideScreen = "STY=4242.pts-3.host";
  struct Case {
    const char* name;
    std::string term;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    bool trueColour;
  };
  const Case cases[] = {
      {"xterm with COLORTERM", "xterm-256color", {}, {}, true},
      {"--colours=16 over COLORTERM", "xterm-256color", {}, {"--colours=16"}, false},
      {"GNU screen passing COLORTERM on", "screen-256color", {insideScreen}, {}, false},
      {"--colours=24bit inside GNU screen",
       "screen-256color",
       {insideScreen},
       {"--colours=24bit"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.argv = {QOR_APPGEN_BINARY};
    options.argv.insert(options.argv.end(), c.arguments.begin(), c.arguments.end());
    options.term = c.term;
    options.colorTerm = "truecolor";
    options.environment = c.environment;
    PtyProgram program(options);
    // The title screen with its intro panel, waiting at the panel prompt.
    ASSERT_TRUE(program.WaitUntil([&] { return program.CellAt(22, 54).glyph == "∙"; }))
        << program.ScreenText();
    const std::string& output = program.Output();
    bool sent24Bit =
        output.find("38;2;") != std::string::npos || output.find("48;2;") != std::string::npos;
    EXPECT_EQ(sent24Bit, c.trueColour);
    // Either way the picture keeps its colours.
    int coloured = 0, rgb = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        testing_support::ShownCell cell = program.CellAt(row, column);
        if (cell.foreground != 7 || cell.background != 0) ++coloured;
        if (cell.foregroundRgb || cell.backgroundRgb) ++rgb;
      }
    }
    EXPECT_EQ(rgb > 0, c.trueColour) << rgb << " cells in 24-bit colour";
    EXPECT_GT(coloured, 500);
  }
}

}  // namespace

// --cp437 carries code page 437 both ways: 0x82 (é) typed at litview's
// prompt is read as that character and echoed as that one byte. Without
// the option a lone 0x82 is no UTF-8 and is dropped.
TEST(ProgramOptions, Cp437ReadsAndEchoesCodePage437Bytes) {
  for (bool cp437 : {true, false}) {
    SCOPED_TRACE(cp437 ? "--cp437" : "UTF-8");
    PtyOptions options;
    options.argv = {QOR_LITVIEW_BINARY};
    if (cp437) options.argv.push_back("--cp437");
    PtyProgram program(options);
    ASSERT_TRUE(program.WaitUntil([&] {
      return program.RowText(12).starts_with("                        pick one - ") &&
             program.CursorColumn() == 36;
    })) << program.ScreenText();
    program.Settle();
    std::size_t before = program.Output().size();
    program.Type("\x82");
    program.Settle();
    std::string echoed = program.Output().substr(before);
    if (cp437) {
      EXPECT_NE(echoed.find('\x82'), std::string::npos);
      EXPECT_EQ(echoed.find("\xC3\xA9"), std::string::npos) << "é went out as UTF-8";
    } else {
      EXPECT_EQ(echoed, "");
    }
  }
}
