#include "reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exit_status.h"
#include "menu_picture.h"
#include "screen_picture.h"
#include "scripted_device.h"

namespace litview {
namespace {

using litview_test::ExpectPicture;
using litview_test::MenuPicture;
using litview_test::Row;

// One run of the reader on a scripted device. Each string is typed while
// the program waits once ("\r" is Enter); the run goes on until the program
// ends or waits for a key the script does not have.
struct ReaderRun {
  explicit ReaderRun(const std::vector<std::string>& typed, console::Colour startColour = {}) {
    for (const std::string& batch : typed) device.ThenText(batch);
    console.screen().SetColour(startColour);
    try {
      exitStatus = testing_support::ExitStatusOf([&] { RunReader(console, TheCollection()); });
    } catch (const testing_support::ScriptExhausted&) {
      // Still waiting: no exit status.
    }
  }

  const console::Screen& Shown() const { return device.lastPresented; }

  testing_support::ScriptedDevice device;
  console::Console console{device, console::BreakBehaviour::kCaretAtNextOperation};
  std::optional<int> exitStatus;  // nullopt while it still waits
};

TEST(Reader, MenuClearsInTheStartColourFirstAndInColour8Later) {
  struct Case {
    std::vector<std::string> typed;
    int blankColour;
  };
  const Case cases[] = {
      {{}, 7},
      {{"9\r"}, 8},       // a choice the menu does not offer
      {{"1\r", " "}, 8},  // back from a piece page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.empty() ? "first menu" : c.typed.front());
    // Started from a prompt in light grey on blue: the blue must stay.
    ReaderRun run(c.typed, console::Colour{7, false, 1});
    EXPECT_EQ(run.exitStatus, std::nullopt);
    ExpectPicture(run.Shown(), MenuPicture(c.blankColour));
    EXPECT_EQ(run.Shown().Row(), 12);
    EXPECT_EQ(run.Shown().Column(), litview_test::kMenuPromptColumn);
    for (int row = 1; row <= console::Screen::kRows; ++row) {
      for (int column = 1; column <= console::Screen::kColumns; ++column) {
        ASSERT_EQ(run.Shown().At(row, column).colour.background, 1) << row << "," << column;
      }
    }
  }
}

// What the reader shows once the script runs out.
enum class Outcome { kMenuAgain, kPiece1, kPiece2, kPiece3, kPiece4, kPiece5, kPiece6, kCredits };

std::string FirstRow(Outcome outcome) {
  switch (outcome) {
    case Outcome::kMenuAgain:
      return "                 -Ashmourne-";
    case Outcome::kCredits:
      return "Lit by Kestrix[QoR]";
    default:
      return "-" + TheCollection().pieces[static_cast<std::size_t>(outcome) - 1].title + "-";
  }
}

TEST(Reader, ChoiceSelectsAPieceTheCreditsOrTheMenuAgain) {
  struct Case {
    std::vector<std::string> typed;
    Outcome outcome;
  };
  const std::string longWord(32, '0');
  const Case cases[] = {
      {{"0\r"}, Outcome::kMenuAgain},
      {{"8\r"}, Outcome::kMenuAgain},
      {{"-1\r"}, Outcome::kMenuAgain},
      {{"7\r"}, Outcome::kCredits},
      {{"  5\r"}, Outcome::kPiece5},
      {{"5 and more\r"}, Outcome::kPiece5},
      {{"+2\r"}, Outcome::kPiece2},
      {{"$6\r"}, Outcome::kPiece6},
      {{"$1\r"}, Outcome::kPiece1},
      {{"-$1\r"}, Outcome::kMenuAgain},
      {{"\r", "3\r"}, Outcome::kPiece3},
      {{"    \r", "\r", " 4\r"}, Outcome::kPiece4},
      {{"5x\r"}, Outcome::kMenuAgain},
      {{"+\r"}, Outcome::kMenuAgain},
      {{"$\r"}, Outcome::kMenuAgain},
      {{"$G\r"}, Outcome::kMenuAgain},
      {{longWord.substr(1) + "3\r"}, Outcome::kPiece3},
      {{longWord + "3\r"}, Outcome::kMenuAgain},
      {{"65537\r"}, Outcome::kMenuAgain},
      {{"$10007\r"}, Outcome::kMenuAgain},
      {{"2147483648\r"}, Outcome::kMenuAgain},
      {{"9\r", "6\r"}, Outcome::kPiece6},  // the menu that came back reads again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.back());
    ReaderRun run(c.typed);
    EXPECT_EQ(run.exitStatus, std::nullopt);
    EXPECT_EQ(run.Shown().RowText(1), Row(FirstRow(c.outcome), 0, 0).text);
    if (c.outcome == Outcome::kMenuAgain) {
      // Redrawn, not still reading: the typed word is gone.
      EXPECT_EQ(run.Shown().RowText(12), Row("                        pick one - ", 0, 0).text);
      EXPECT_EQ(run.Shown().Column(), litview_test::kMenuPromptColumn);
    }
  }
}

TEST(Reader, EnterAloneMovesDownARowAndScrollsPastRow25) {
  ReaderRun oneEnter({"\r"});
  EXPECT_EQ(oneEnter.exitStatus, std::nullopt);
  EXPECT_EQ(oneEnter.Shown().Row(), 13);
  EXPECT_EQ(oneEnter.Shown().Column(), 1);
  EXPECT_EQ(oneEnter.Shown().ScrollCount(), 0u);

  // Rows 13 to 25 take thirteen, the fourteenth scrolls.
  ReaderRun fourteenEnters(std::vector<std::string>(14, "\r"));
  const console::Screen& shown = fourteenEnters.Shown();
  EXPECT_EQ(shown.Row(), 25);
  EXPECT_EQ(shown.ScrollCount(), 1u);
  EXPECT_EQ(shown.RowText(1), Row("                           -Kestrix-", 0, 0).text);
  EXPECT_EQ(shown.RowText(11), Row("                        pick one - ", 0, 0).text);
}

TEST(Reader, QuitEndsWithExitStatus0AfterTheCreditsKey) {
  ReaderRun run({"7\r", "x"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.console.screen().RowText(1), Row("Lit by Kestrix[QoR]", 0, 0).text);
}

}  // namespace
}  // namespace litview
