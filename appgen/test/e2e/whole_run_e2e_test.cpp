// One whole run of each kind, typed into the real binary, checking what a
// terminal shows on the way and the form file at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "appgen_session.h"
#include "temp_directory.h"

namespace appgen::test {
namespace {

struct PageSeen {
  const char* firstLabel;  // row 10
  std::vector<int> fieldRows;
};

struct KindRun {
  const char* name;
  std::vector<std::string> menuKeys;
  int highlightedRow;
  int titleColumn;  // of the title's first dot, row 9
  std::vector<PageSeen> pages;
  const char* fileName;
  std::size_t emptyFormSize;
};

void PrintTo(const KindRun& run, std::ostream* out) { *out << run.name; }

const std::vector<int> kFourFields = {11, 13, 15, 17};

const KindRun kRuns[] = {
    {"Artist",
     {},
     14,
     57,
     {{"-Handle-", kFourFields},
      {"-Other Affiliations-", {11, 14, 17}},
      {"-Board Reference-", kFourFields}},
     "qor-app.art",
     395},
    {"Courier",
     {kDownKey},
     16,
     56,
     {{"-Handle-", kFourFields}, {"-Board Reference-", kFourFields}},
     "qor-app.CUR",
     314},
    {"Distro",
     {kUpKey},
     18,
     57,
     {{"-Handle-", kFourFields},
      {"-Board Name-", kFourFields},
      {"-Other Affiliations-", kFourFields}},
     "qor-app.dis",
     422},
};

class WholeRunE2eTest : public ::testing::TestWithParam<KindRun> {};

void ExpectPanelPromptLook(const testing_support::PtyProgram& program) {
  auto dot = program.CellAt(22, 53);
  EXPECT_EQ(dot.glyph, ".");
  EXPECT_EQ(dot.foreground, 15);
  EXPECT_TRUE(dot.blink);
  auto bullet = program.CellAt(22, 54);
  EXPECT_EQ(bullet.foreground, 9);
  EXPECT_TRUE(bullet.blink);
  auto word = program.CellAt(22, 56);
  EXPECT_EQ(word.foreground, 8);
  EXPECT_FALSE(word.blink);
  EXPECT_EQ(word.background, 0);
}

void ExpectPageFrame(const testing_support::PtyProgram& program, const KindRun& run,
                     const PageSeen& page) {
  auto dot = program.CellAt(9, run.titleColumn);
  EXPECT_EQ(dot.glyph, "·");
  EXPECT_EQ(dot.foreground, 15);
  EXPECT_EQ(program.CellAt(9, run.titleColumn + 2).foreground, 7);
  EXPECT_EQ(program.CellAt(9, 64).foreground, 1);
  EXPECT_EQ(program.CellAt(9, 66).foreground, 9);
  EXPECT_EQ(program.CellAt(10, 51).foreground, 15);
  EXPECT_EQ(program.CellAt(10, 52).foreground, 8);
  int row = page.fieldRows.front();
  EXPECT_NE(program.RowText(row).find("[························]"), std::string::npos)
      << program.ScreenText();
  EXPECT_EQ(program.CellAt(row, 49).foreground, 7);
  EXPECT_EQ(program.CellAt(row, 50).foreground, 8);
  EXPECT_EQ(program.CellAt(row, 74).foreground, 1);
}

TEST_P(WholeRunE2eTest, TypedAsAUserWouldItShowsEachScreenAndWritesTheForm) {
  const KindRun& run = GetParam();
  TempDirectory directory;
  AppgenSession session(AppgenOptions(directory.Path()));
  auto& program = session.Program();

  ASSERT_TRUE(session.WaitForPanelPrompt()) << program.ScreenText();
  ExpectPanelPromptLook(program);
  EXPECT_FALSE(program.CursorVisible());
  program.Type(" ");
  ASSERT_TRUE(session.WaitForHighlight(14)) << program.ScreenText();
  EXPECT_EQ(program.CellAt(14, 58).glyph, "A");
  EXPECT_EQ(program.CellAt(14, 58).foreground, 0);
  EXPECT_EQ(program.CellAt(16, 58).foreground, 7);
  for (const std::string& key : run.menuKeys) program.Type(key);
  ASSERT_TRUE(session.WaitForHighlight(run.highlightedRow)) << program.ScreenText();
  EXPECT_EQ(program.CellAt(14, 57).background, run.highlightedRow == 14 ? 1 : 0);
  program.Type(kEnterKey);

  int typed = 0;
  for (std::size_t p = 0; p < run.pages.size(); ++p) {
    const PageSeen& page = run.pages[p];
    if (p > 0) {
      ASSERT_TRUE(session.WaitForPanelPrompt()) << program.ScreenText();
      program.Type(" ");
    }
    ASSERT_TRUE(program.WaitForText(10, page.firstLabel)) << program.ScreenText();
    ASSERT_TRUE(session.WaitForCursorAt(page.fieldRows.front(), 50)) << program.ScreenText();
    ExpectPageFrame(program, run, page);
    for (std::size_t f = 0; f < page.fieldRows.size(); ++f) {
      program.Type(typed == 0 ? "Smith, John" : "a" + std::to_string(typed));
      program.Type(kEnterKey);
      ++typed;
      if (f + 1 < page.fieldRows.size()) {
        ASSERT_TRUE(session.WaitForCursorAt(page.fieldRows[f + 1], 50)) << program.ScreenText();
      }
      if (typed == 1) {
        EXPECT_EQ(program.CellAt(11, 50).glyph, "S");
        EXPECT_EQ(program.CellAt(11, 50).foreground, 15);
        EXPECT_EQ(program.CellAt(11, 57).glyph, "J") << "the whole line is echoed";
      }
    }
  }
  ASSERT_TRUE(session.WaitForPanelPrompt()) << program.ScreenText();
  program.Type(" ");
  ASSERT_TRUE(program.WaitUntil([&] {
    return session.CellIs(11, 51, "o") || session.CellIs(11, 52, "o");
  })) << program.ScreenText();
  EXPECT_EQ(program.CellAt(9, run.titleColumn).foreground, 15);
  EXPECT_EQ(program.CellAt(9, 66).foreground, 9);
  EXPECT_EQ(program.CellAt(9, run.titleColumn + 1).foreground, 0)
      << "a gap shows the eraser's black";

  // The closing panel's prompt and the three credits prompts take one key each.
  program.Type("    ");
  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_TRUE(TerminalRestored(program));
  EXPECT_NE(program.RowText(13).find(".∙°lick·a·key°∙."), std::string::npos)
      << program.ScreenText();
  EXPECT_EQ(program.CursorRow(), 14);
  EXPECT_EQ(program.CursorColumn(), 1);

  std::string form = ReadFile(directory / run.fileName);
  EXPECT_NE(form.find("HaNDLe \xFA\xFA Smith\r\n"), std::string::npos);
  std::size_t answerBytes = 5;  // "Smith"
  for (int n = 1; n < typed; ++n) answerBytes += 1 + std::to_string(n).size();
  EXPECT_EQ(form.size(), run.emptyFormSize + answerBytes);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, WholeRunE2eTest, ::testing::ValuesIn(kRuns),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(BreakE2e, AtAnAnswerFieldItEndsAtOnceLeavingAnEmptyForm) {
  TempDirectory directory;
  AppgenSession session(AppgenOptions(directory.Path()));
  auto& program = session.Program();
  ASSERT_NO_FATAL_FAILURE(session.ReachTheFirstArtistField());
  program.Type("half");
  program.Type(kBreakKey);

  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_TRUE(TerminalRestored(program));
  EXPECT_NE(program.RowText(10).find("-Handle-"), std::string::npos) << "the page stays";
  EXPECT_EQ(std::filesystem::file_size(directory / "qor-app.art"), 0u);
}

TEST(BreakE2e, InTheMenuItWaitsForTheNextPressAndDropsIt) {
  using namespace std::chrono_literals;
  TempDirectory directory;
  AppgenSession session(AppgenOptions(directory.Path()));
  auto& program = session.Program();
  ASSERT_NO_FATAL_FAILURE(session.ReachTheMenu());
  program.Type(kBreakKey);
  EXPECT_FALSE(program.WaitExit(300ms).has_value()) << "nothing happens before the next press";
  program.Type(kDownKey);

  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_TRUE(TerminalRestored(program));
  EXPECT_EQ(program.CellAt(14, 57).background, 1) << "the menu stays as it was";
  EXPECT_EQ(program.CellAt(16, 57).background, 0);
  EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

TEST(ProgramArguments, HelpAndVersionPrintAndAnythingElseIsRefused) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* shown;
  };
  for (const Case& c :
       {Case{{"--version"}, 0, "appgen " QOR_PROJECT_VERSION}, Case{{"--help"}, 0, "usage: appgen"},
        Case{{"extra"}, 2, "usage: appgen"}}) {
    TempDirectory directory;
    std::vector<std::string> argv = {AppgenPath()};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    testing_support::PtyProgram program(AppgenOptions(directory.Path(), argv));
    EXPECT_EQ(program.WaitExit(), c.status) << c.arguments[0];
    EXPECT_NE(program.Output().find(c.shown), std::string::npos) << c.arguments[0];
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
  }
}

}  // namespace
}  // namespace appgen::test
