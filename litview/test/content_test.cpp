#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "piece_page.h"
#include "pieces.h"
#include "scripted_device.h"

namespace litview {
namespace {

using Kind = BodyItem::Kind;

// The collection's shape, piece by piece: runs of text lines and what
// separates them, indentation, trailing blank, longest line, rows used.
struct PieceShape {
  std::string title;
  std::vector<std::size_t> runs;
  Kind separator;
  std::size_t firstIndent;
  std::size_t otherIndent;
  bool trailingBlank;
  std::size_t longest;
  int rowsUsed;
};

const PieceShape kShapes[kPieceCount] = {
    {"Morrowgate", {2}, Kind::kEmpty, 2, 0, false, 48, 6},
    {"Iron Orchard", {8}, Kind::kEmpty, 1, 1, false, 39, 12},
    {"Undertow", {16}, Kind::kEmpty, 2, 0, false, 61, 20},
    {"Glass Meridian", {10}, Kind::kEmpty, 0, 0, false, 44, 14},
    {"Paper crowns", {18, 7}, Kind::kPause, 1, 1, true, 36, 30},
    {"Salt Lantern", {4, 4, 4, 4}, Kind::kEmpty, 1, 1, false, 34, 23},
};

std::vector<std::string> TextLines(const Piece& piece) {
  std::vector<std::string> lines;
  for (const BodyItem& item : piece.body) {
    if (item.kind == Kind::kText) lines.push_back(item.text);
  }
  return lines;
}

// Lengths of the runs of text lines, checking that each run is parted from
// the next by exactly one `separator`.
std::vector<std::size_t> Runs(const Piece& piece, Kind separator) {
  std::vector<std::size_t> runs{0};
  for (const BodyItem& item : piece.body) {
    if (item.kind == Kind::kText) {
      ++runs.back();
      continue;
    }
    EXPECT_EQ(item.kind, separator);
    EXPECT_NE(runs.back(), 0u) << "separator without a text line before it";
    runs.push_back(0);
  }
  return runs;
}

std::size_t LeadingBlanks(const std::string& line) {
  return std::min(line.find_first_not_of(' '), line.size());
}

bool EndsInOneBlank(const std::string& line) {
  return line.size() >= 2 && line.back() == ' ' && line[line.size() - 2] != ' ';
}

TEST(Collection, EveryPieceHasTheShapeOfTheCollection) {
  const Collection& collection = TheCollection();
  for (std::size_t index = 0; index < kPieceCount; ++index) {
    const Piece& piece = collection.pieces[index];
    const PieceShape& shape = kShapes[index];
    SCOPED_TRACE("piece " + std::to_string(index + 1));
    EXPECT_EQ(piece.title, shape.title);
    EXPECT_EQ(Runs(piece, shape.separator), shape.runs);
    std::vector<std::string> lines = TextLines(piece);
    ASSERT_FALSE(lines.empty());
    std::size_t longest = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
      SCOPED_TRACE("line " + std::to_string(line + 1) + ": \"" + lines[line] + "\"");
      EXPECT_EQ(LeadingBlanks(lines[line]), line == 0 ? shape.firstIndent : shape.otherIndent);
      EXPECT_EQ(EndsInOneBlank(lines[line]), shape.trailingBlank);
      if (!shape.trailingBlank) {
        EXPECT_NE(lines[line].back(), ' ');
      }
      longest = std::max(longest, lines[line].size());
    }
    EXPECT_EQ(longest, shape.longest);
  }
}

// Drawn for real: the closing prompt lands on the last row used, and only a
// page taller than the screen scrolls.
TEST(Collection, EveryPageUsesItsRowsAndOnlyPieceFiveScrolls) {
  const Collection& collection = TheCollection();
  for (std::size_t index = 0; index < kPieceCount; ++index) {
    SCOPED_TRACE("piece " + std::to_string(index + 1));
    const PieceShape& shape = kShapes[index];
    testing_support::ScriptedDevice device;
    // A key for each pause, none for the closing wait.
    for (std::size_t run = 1; run < shape.runs.size(); ++run) {
      if (shape.separator == Kind::kPause) device.Then({testing_support::Char(' ')});
    }
    console::Console console(device, console::BreakBehaviour::kCaretAtNextOperation);
    EXPECT_THROW(ShowPiece(console, collection.pieces[index]), testing_support::ScriptExhausted);
    const console::Screen& screen = console.screen();
    int scrolls = std::max(0, shape.rowsUsed + 1 - console::Screen::kRows);
    int promptRow = shape.rowsUsed - scrolls;
    EXPECT_EQ(screen.ScrollCount(), static_cast<std::uint64_t>(scrolls));
    EXPECT_EQ(screen.RowText(promptRow).substr(0, 14), "-press a key- ");
    EXPECT_EQ(screen.Row(), promptRow + 1);
    for (int row = promptRow + 1; row <= console::Screen::kRows; ++row) {
      EXPECT_EQ(screen.RowText(row), std::string(80, ' ')) << "row " << row;
    }
  }
}

TEST(Collection, NoTextReachesColumn80) {
  const Collection& collection = TheCollection();
  constexpr std::size_t kLastUsableColumn = 79;
  for (const Piece& piece : collection.pieces) {
    EXPECT_LE(piece.title.size() + 2, kLastUsableColumn) << piece.title;
    for (const std::string& line : TextLines(piece))
      EXPECT_LE(line.size(), kLastUsableColumn) << line;
  }
  for (const std::string& row : collection.credits) EXPECT_LE(row.size(), kLastUsableColumn) << row;
}

TEST(Collection, CreditsNameAuthorProgrammerGroupAndYear) {
  const CreditRows& credits = TheCollection().credits;
  EXPECT_EQ(credits[0], "Lit by Kestrix[QoR]");
  EXPECT_EQ(credits[1], "Code by Valdane[QoR.Vyk]");
  EXPECT_TRUE(std::regex_match(credits[2], std::regex("Velmora \xFA [0-9]{4}"))) << credits[2];
  EXPECT_FALSE(credits[3].empty());
}

TEST(ParsePiece, ReadsTitleAndBodyItemsIntoCodePage437) {
  std::optional<Piece> piece = ParsePiece("Title\n a \n\n[pause]\n [pause]\nx\xC2\xB7y");
  ASSERT_TRUE(piece.has_value());
  EXPECT_EQ(piece->title, "Title");
  ASSERT_EQ(piece->body.size(), 5u);
  EXPECT_EQ(piece->body[0].kind, Kind::kText);
  EXPECT_EQ(piece->body[0].text, " a ");
  EXPECT_EQ(piece->body[1].kind, Kind::kEmpty);
  EXPECT_EQ(piece->body[2].kind, Kind::kPause);
  EXPECT_EQ(piece->body[3].kind, Kind::kText);  // only the bare marker is a pause
  EXPECT_EQ(piece->body[3].text, " [pause]");
  EXPECT_EQ(piece->body[4].text, "x\xFAy");  // no final line end needed
}

TEST(ParsePiece, RefusesWhatCannotBeShown) {
  const std::string files[] = {
      "",
      "\nbody",
      "Title\nline\r\n",  // a carriage return would show as a glyph
      "Title\ntab\there\n",
      "Title\n\xE2\x82\xAC\n",  // the euro sign has no code page 437 glyph
      "Title\n\xFF\n",          // not UTF-8
  };
  for (const auto& file : files) EXPECT_FALSE(ParsePiece(file).has_value()) << file;
}

TEST(ParseCredits, NeedsExactlyFourConvertibleRows) {
  EXPECT_TRUE(ParseCredits("a\nb\nc\nd\n").has_value());
  EXPECT_FALSE(ParseCredits("a\nb\nc\n").has_value());
  EXPECT_FALSE(ParseCredits("a\nb\nc\nd\ne\n").has_value());
  EXPECT_FALSE(ParseCredits("a\nb\nc\n\xFF\n").has_value());
}

}  // namespace
}  // namespace litview
