// The title screen, the intro panel and the three credits screens: their
// colour passes, the composites the user sees, and the rules the artwork
// keeps (regions, glyphs, the panel window).
#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "screen_check.h"
#include "screen_reading.h"
#include "screens.h"

namespace appgen::test {
namespace {

using screens::kDistroListScreen;
using screens::kGreetingsScreen;
using screens::kIntroPanel;
using screens::kLogoScreen;
using screens::kTitleScreen;
using testing_support::Backgrounds;
using testing_support::ExpectedRow;
using testing_support::Foregrounds;
using testing_support::Glyphs;

struct NamedScript {
  const char* name;
  Script script;
};

const NamedScript kArtwork[] = {
    {"title screen", kTitleScreen},         {"intro panel", kIntroPanel},
    {"logo screen", kLogoScreen},           {"distro list screen", kDistroListScreen},
    {"greetings screen", kGreetingsScreen},
};

// ---- colour passes -------------------------------------------------------

TEST(ArtworkPasses, EachScriptOpensAsStatedAndPaintsItsPassesInOrder) {
  struct Case {
    Script script;
    std::vector<DrawOp> opening;
    std::vector<ColourPass> passes;
  };
  const Case cases[] = {
      {kTitleScreen,
       {ClearOp{}, ResetTextModeOp{}},
       {{9, 0, 2}, {9, 1, 18}, {8, 1, 49}, {8, 0, 16}, {8, 7, 52}, {15, 7, 12}}},
      {kIntroPanel,
       {ResetTextModeOp{}},
       {{9, 0, 11}, {1, 0, 9}, {8, 0, 7}, {7, 0, 11}, {15, 0, 2}}},
      {kLogoScreen, {ClearOp{}}, {{1, 0, 18}, {9, 0, 20}, {8, 0, 10}}},
      {kDistroListScreen, {ClearOp{}}, {{7, 0, 26}, {15, 0, 14}, {9, 0, 4}, {8, 0, 37}}},
      {kGreetingsScreen,
       {ClearOp{}},
       {{7, 0, 5}, {8, 0, 18}, {15, 0, 7}, {11, -1, 2}, {3, -1, 2}, {9, -1, 2}, {1, -1, 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpeningOf(c.script), c.opening);
    EXPECT_EQ(PassesOf(c.script), c.passes);
  }
}

TEST(ArtworkPasses, NoWriteCoversAVisibleCharacterAnEarlierWriteLeft) {
  for (const NamedScript& art : kArtwork)
    EXPECT_TRUE(VisibleCharactersCovered(art.script).empty()) << art.name;
}

TEST(ArtworkBounds, OnlyTheFrameCornerOnRow8ReachesColumn80) {
  for (const NamedScript& art : kArtwork) {
    std::vector<CellPosition> starts;
    for (const ScriptWrite& write : WritesOf(art.script))
      if (write.Last() == 80) starts.push_back({write.row, write.column});
    std::vector<CellPosition> expected;
    if (art.script.begin() == kTitleScreen.begin()) expected = {{8, 78}};
    EXPECT_EQ(starts, expected) << art.name;
  }
}

TEST(ArtworkBounds, CreditsScreensWriteNothingBelowRow20) {
  for (Script credits : {kLogoScreen, kDistroListScreen, kGreetingsScreen})
    for (const ScriptWrite& write : WritesOf(credits)) EXPECT_LE(write.row, 20);
}

// ---- title screen --------------------------------------------------------

struct Span {
  int row;
  int first;
  int last;
};

const Span kPanelWindow[] = {{8, 50, 76},  {9, 46, 77},  {10, 46, 77}, {11, 46, 77}, {12, 46, 77},
                             {13, 46, 77}, {14, 46, 77}, {15, 46, 77}, {16, 46, 77}, {17, 46, 77},
                             {18, 46, 75}, {19, 48, 72}, {20, 51, 70}, {21, 52, 69}, {22, 53, 68}};

std::set<CellPosition> PanelWindowCells() {
  std::set<CellPosition> cells;
  for (const Span& span : kPanelWindow)
    for (int column = span.first; column <= span.last; ++column) cells.insert({span.row, column});
  return cells;
}

// The unwritten cells reachable from the middle of the frame without
// crossing a written one, within the frame's rows and columns.
std::set<CellPosition> InsideOfFrame(const std::set<CellPosition>& written) {
  std::set<CellPosition> inside;
  std::queue<CellPosition> next;
  next.push({13, 60});
  while (!next.empty()) {
    auto [row, column] = next.front();
    next.pop();
    if (row < 2 || row > 22 || column < 43 || column > 80) continue;
    if (written.count({row, column}) || !inside.insert({row, column}).second) continue;
    next.push({row - 1, column});
    next.push({row + 1, column});
    next.push({row, column - 1});
    next.push({row, column + 1});
  }
  return inside;
}

TEST(TitleScreen, TheFrameEnclosesExactlyThePanelWindowAndLeavesItBlank) {
  EXPECT_EQ(InsideOfFrame(CellsCovered(kTitleScreen)), PanelWindowCells());
  console::Screen screen = Painted({kTitleScreen});
  for (const Span& span : kPanelWindow) {
    int width = span.last - span.first + 1;
    EXPECT_EQ(Glyphs(screen, span.row, span.first, span.last), std::string(width, ' '));
    EXPECT_EQ(Backgrounds(screen, span.row, span.first, span.last), std::string(width, '0'));
  }
}

TEST(TitleScreen, RowsAboveAndBelowTheArtworkAreNeverWritten) {
  for (auto [row, column] : CellsCovered(kTitleScreen)) {
    EXPECT_GE(row, 2) << "column " << column;
    EXPECT_LE(row, 22) << "column " << column;
  }
}

struct Telling {
  int foreground, background, row, column;
  std::string text;
  friend bool operator==(const Telling&, const Telling&) = default;
};

TEST(TitleScreen, TheTellingFrameWritesComeExactlyAndInScriptOrder) {
  const std::vector<Telling> expected = {
      {8, 1, 7, 64, "░░░▒▒▒▒▒▒▒▒▒░▒▒▒"},
      {8, 1, 8, 78, "░▒▒"},
      {8, 1, 22, 69, "█▓"},
      {8, 0, 7, 61, "▀ ▀"},
      {8, 0, 8, 47, "▀▀▀"},
      {8, 0, 8, 77, "▀"},
      {8, 7, 7, 45, "░▒▒▒▒░░▒▒▒▒▒▒░░░"},
      {8, 7, 8, 44, "▒░░"},
      {8, 7, 22, 51, "▓█"},
  };
  std::set<CellPosition> starts;
  for (const Telling& write : expected) starts.insert({write.row, write.column});
  std::vector<Telling> actual;
  for (const ScriptWrite& write : WritesOf(kTitleScreen))
    if (starts.count({write.row, write.column}))
      actual.push_back({write.foreground, write.background, write.row, write.column, write.Text()});
  EXPECT_EQ(actual, expected);
}

struct Box {
  int firstRow, lastRow, firstColumn, lastColumn;
  bool Holds(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
};

// Where each pass may paint the logo (columns 1-40), how many of its writes
// belong to the logo and to the frame (columns 43-80), and its block glyphs.
struct LogoPass {
  int foreground, background;
  std::vector<Box> boxes;
  int logoWrites, frameWrites;
  std::string_view glyphs;
};

TEST(TitleScreen, EachPassPaintsItsOwnPartsOfTheLogoAndTheFrame) {
  const LogoPass passes[] = {
      {9, 0, {{2, 3, 2, 4}}, 2, 0, "█"},
      {9, 1, {{2, 16, 3, 16}}, 18, 0, "░▒▓█ "},
      {8, 1, {{11, 22, 1, 16}, {2, 5, 15, 20}}, 26, 23, "░▒▓█ "},
      {8, 0, {{11, 13, 20, 21}}, 3, 13, "█▄▀ "},
      {8, 7, {{14, 22, 15, 21}, {2, 18, 24, 37}}, 30, 22, "░▒▓█ "},
      {15, 7, {{13, 22, 25, 39}}, 12, 0, "░▒▓█ "},
  };
  for (const LogoPass& pass : passes) {
    int logoWrites = 0, frameWrites = 0;
    for (const ScriptWrite& write : WritesOf(kTitleScreen)) {
      if (write.foreground != pass.foreground || write.background != pass.background) continue;
      bool inFrame = write.column >= 43;
      (inFrame ? frameWrites : logoWrites) += 1;
      EXPECT_TRUE(inFrame || write.Last() <= 40) << write.row << "," << write.column;
      for (int column = write.column; column <= write.Last() && !inFrame; ++column) {
        bool inBox = std::any_of(pass.boxes.begin(), pass.boxes.end(),
                                 [&](const Box& box) { return box.Holds(write.row, column); });
        EXPECT_TRUE(inBox) << pass.foreground << " on " << pass.background << " at " << write.row
                           << "," << column;
      }
      std::string text = write.Text();
      bool halfBlocks = text.find("▄") != std::string::npos || text.find("▀") != std::string::npos;
      EXPECT_FALSE(halfBlocks && !(inFrame && pass.background == 0))
          << write.row << "," << write.column;
      for (std::string_view block : {"░", "▒", "▓", "█", "▄", "▀"}) {
        bool used = text.find(block) != std::string::npos;
        EXPECT_TRUE(!used || pass.glyphs.find(block) != std::string_view::npos)
            << block << " at " << write.row << "," << write.column;
      }
    }
    EXPECT_EQ(logoWrites, pass.logoWrites) << pass.foreground << " on " << pass.background;
    EXPECT_EQ(frameWrites, pass.frameWrites) << pass.foreground << " on " << pass.background;
  }
}

TEST(TitleScreen, ThePanelEraserBlacksOutTheTwoFrameCellsOnRow19) {
  console::Screen title = Painted({kTitleScreen});
  console::Screen erased = Painted({kTitleScreen, screens::kPanelEraser});
  for (int column : {47, 73}) {
    EXPECT_NE(title.At(19, column).glyph, ' ') << column;
    EXPECT_EQ(erased.At(19, column).colour, (console::Colour{0, false, 0})) << column;
  }
}

// ---- composites ------------------------------------------------------------

// A row as the user sees it: text from a column on, and one foreground digit
// per cell of it ("." where any colour will do, "~" for a piece that fades
// from light grey to dark grey).

// The actual foregrounds, with the expected "." and "~" marks kept where
// the actual colours agree with them.
std::string ColoursAgainst(const console::Screen& screen, const ExpectedRow& expected) {
  const std::string_view colours = expected.foregrounds;
  int last = expected.first + static_cast<int>(colours.size()) - 1;
  std::string actual = testing_support::WithWildcards(
      Foregrounds(screen, expected.row, expected.first, last), colours);
  for (std::size_t i = 0; i < actual.size();) {
    if (colours[i] != '~') {
      ++i;
      continue;
    }
    std::size_t end = colours.find_first_not_of('~', i);
    if (end == std::string_view::npos) end = actual.size();
    std::string piece = actual.substr(i, end - i);
    std::size_t dark = piece.find('8');
    bool fades = dark != std::string::npos && dark > 0 && piece.find_first_not_of('7') == dark &&
                 piece.find_first_not_of('8', dark) == std::string::npos;
    if (fades)
      std::fill(actual.begin() + static_cast<long>(i), actual.begin() + static_cast<long>(end),
                '~');
    i = end;
  }
  return actual;
}

void ExpectRows(const console::Screen& screen, const std::vector<ExpectedRow>& rows) {
  for (const ExpectedRow& expected : rows) {
    int last = expected.first + static_cast<int>(expected.foregrounds.size()) - 1;
    EXPECT_EQ(Glyphs(screen, expected.row, expected.first, last), expected.glyphs)
        << "row " << expected.row;
    EXPECT_EQ(ColoursAgainst(screen, expected), expected.foregrounds) << "row " << expected.row;
    EXPECT_EQ(Backgrounds(screen, expected.row, expected.first, last),
              std::string(expected.foregrounds.size(), '0'))
        << "row " << expected.row;
  }
}

const std::vector<ExpectedRow> kIntroRows = {
    {9, 51, "This·is·an·Application", "9999999999999999999999"},
    {10, 49, "Generator.··We·had·nothing", "91111111111111111111111119"},
    {11, 48, "to·put·here·so·we·added·this", "9188888788888888888887888819"},
    {12, 48, "little·comment·here.·∙·Don't", "9188887F7888888888887F788819"},
    {13, 48, "even·bother·reading·sumthing", "9188888788888888888887888819"},
    {14, 47, "as·stupid·as·this.··You're·not", "918888888888888888888888888819"},
    {15, 48, "going·2·find·anything·useful", "9188887888888888888887888819"},
    {16, 48, "here.·i·said·STOP·READING!!!", "9188888777888888887778888819"},
    {17, 48, "Are·you·insane·or·incredibly", "9188888887777777777888888819"},
    {18, 49, "stupid?·Maybe·even·blind!!", "91111111111111111111111119"},
    {19, 51, "Sumthing·wrong·wit·ya", "999999999999999999999"},
};

TEST(IntroPanel, ShowsTheOvalWithItsRingsAndFace) {
  ExpectRows(Painted({kTitleScreen, kIntroPanel}), kIntroRows);
}

TEST(IntroPanel, LeavesEveryOtherCellOfTheTitleScreenAsItWas) {
  console::Screen title = Painted({kTitleScreen});
  console::Screen withPanel = Painted({kTitleScreen, kIntroPanel});
  std::set<CellPosition> panel;
  for (const ExpectedRow& row : kIntroRows)
    for (int i = 0; i < static_cast<int>(row.foregrounds.size()); ++i)
      panel.insert({row.row, row.first + i});
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    for (int column = 1; column <= console::Screen::kColumns; ++column) {
      if (panel.count({row, column})) continue;
      EXPECT_EQ(withPanel.At(row, column), title.At(row, column)) << row << "," << column;
    }
  }
}

TEST(LogoScreen, SignsWithTheHandleAndTheShortNameInTheLogosColours) {
  ExpectRows(Painted({kLogoScreen}), {{1, 65, "Valdane.QoR", "11111119118"}});
}

TEST(LogoScreen, DrawsEachLetterInItsRegionAndColourFromTheLogoCharacters) {
  const Box firstLetter{1, 19, 10, 32};
  const std::vector<Box> blue = {
      {9, 17, 33, 48}, {9, 10, 26, 29}, {14, 19, 17, 22}, {5, 6, 31, 32}};
  const std::vector<Box> darkGrey = {{9, 17, 53, 66}, {11, 17, 42, 48}};
  const std::string_view logoCharacters = "$.,'`eadhiouOYJ6%=+";
  auto inAny = [](const std::vector<Box>& boxes, int row, int column) {
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const Box& b) { return b.Holds(row, column); });
  };
  console::Screen screen = Painted({kLogoScreen});
  for (int row = 1; row <= 19; ++row) {
    for (int column = 1; column <= (row == 1 ? 64 : 80); ++column) {
      const console::Cell& cell = screen.At(row, column);
      if (cell.glyph == ' ') continue;
      EXPECT_NE(logoCharacters.find(static_cast<char>(cell.glyph)), std::string_view::npos)
          << row << "," << column;
      int foreground = cell.colour.foreground;
      bool placed = (foreground == 9 && firstLetter.Holds(row, column)) ||
                    (foreground == 1 && inAny(blue, row, column)) ||
                    (foreground == 8 && inAny(darkGrey, row, column));
      EXPECT_TRUE(placed) << "colour " << foreground << " at " << row << "," << column;
    }
  }
}

TEST(DistroListScreen, ShowsTheTitleBoxOfficersAndRulesAsStated) {
  const std::string kTopBar(76, '%'), kBottomBar(76, '%');
  ExpectRows(
      Painted({kDistroListScreen}),
      {
          {2, 65, "Valdane QoR", "77777777778"},
          {3, 3, kTopBar,
           "FFFFFFFFFFFFFFF777FFF7777777777777777777777777777777777777887788888888888888"},
          {4, 1, "%                             Velmora · Distro List                          %",
           "F.............................F7777777F7F777777F777..........................8"},
          {5, 1, kBottomBar,
           "FFFFFFFFFFFF7F77777777777777777777777777777777777777778888778888888888888888"},
          {7, 30, "─────══Prezident══─────", "88787779999999997778788"},
          {8, 36, "· Valdane ·", "77~~~~~~~77"},
          {10, 31, "─────══Seniors══─────", "887877799999997778788"},
          {11, 30, "· Grimholt · Wobbleton ·", "77~~~~~~~~777~~~~~~~~~77"},
          {13, 3,
           "................................."
           "e$Distros$a"
           "................................",
           "888888888888888888888888888888888"
           "77999999977"
           "88888888888888888888888888888888"},
          {14, 3, "Name                  Number          Sysop           Type",
           "F778..................F77778..........F7778...........F778"},
          {20, 3,
           "..................................."
           "e$QoR$a"
           "..................................",
           "88888888888888888888888888888888888"
           "7799977"
           "8888888888888888888888888888888888"},
      });
}

TEST(DistroListScreen, ListsThreeBoardsWithTheirRolesEachValueFadingOut) {
  const char* roles[] = {"World Headquarters", "US Headquarters", "Member Board"};
  const int columns[] = {3, 25, 41, 57, 81};
  console::Screen screen = Painted({kDistroListScreen});
  for (int board = 0; board < 3; ++board) {
    int row = 16 + board;
    for (int field = 0; field < 4; ++field) {
      std::string value = Glyphs(screen, row, columns[field], columns[field + 1] - 1);
      int length = static_cast<int>(value.find_last_not_of(' ') + 1);
      ASSERT_GT(length, 1) << "row " << row << " field " << field;
      const std::string fading(static_cast<std::size_t>(length), '~');
      ExpectedRow expected{row, columns[field], std::string_view(value).substr(0, fading.size()),
                           fading};
      EXPECT_EQ(ColoursAgainst(screen, expected), fading) << row << "," << field;
    }
    EXPECT_EQ(Glyphs(screen, row, 57, 56 + static_cast<int>(std::string_view(roles[board]).size())),
              roles[board]);
  }
}

TEST(GreetingsScreen, ShowsTheBannerCreditsAndGreetingsLineAsStated) {
  console::Screen screen = Painted({kGreetingsScreen});
  ExpectRows(screen, {
                         {2, 24, "φ  V  E  L  M  O  R  A  φ", "8..7777777777777777777..8"},
                         {4, 26, "app generator coded by",
                          "FFBBB3333999999991111"
                          "1"},
                         {5, 32, "wobbleton", "777777777"},
                         {7, 26, "these shitty ansi's by",
                          "FFBBB.333999999991111"
                          "1"},
                         {8, 32, "grimholt", "77777777"},
                         {9, 33, "valdane", "7777777"},
                         {11, 6, "greets·to·anyone·that·we·know·that·knows·we·dont·wanna·kill·them",
                          "FFFFFF8F787777778777787787777877778777778778777787777F8FFFF8FFFF"},
                     });
  EXPECT_FALSE(CellsCovered(kGreetingsScreen).count({7, 31}));
}

}  // namespace
}  // namespace appgen::test
