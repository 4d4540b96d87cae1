#include "answer_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "recording_device.h"
#include "screen_picture.h"
#include "screen_reading.h"

namespace appgen {
namespace {

using console::Colour;
using console::KeyPress;
using testing_support::Char;
using testing_support::kBackspace;
using testing_support::kEnter;
using testing_support::kEscape;

struct FirstFieldCase {
  const char* typed;
  const char* answer;
};

TEST(FirstField, KeepsTheFirstFieldOfTheLine) {
  const FirstFieldCase cases[] = {
      {"Smith, John", "Smith"}, {"\"Smith, John\" and more", "Smith, John"},
      {"\"abc", "abc"},         {"   abc  ", "abc  "},
      {" \t \t ", ""},          {"", ""},
      {"\tabc", "abc"},         {"a\tb", "a\tb"},
      {"\n \nx,y", "x"},        {"ab\"c\",d", "ab\"c\""},
      {" \"\"rest", ""},        {",abc", ""},
      {"a,b,c", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstField(c.typed), c.answer) << "typed: " << c.typed;
}

class ReadLineTest : public ::testing::Test {
 protected:
  test::RecordingDevice device;
  console::Console console{device, console::BreakBehaviour::kEndAtNextKey};

  void SetUp() override {
    console.screen() = test::PatternedScreen();
    console.SetColour(15, 0);
    console.MoveTo(11, 50);
  }
  const console::Screen& screen() const { return console.screen(); }
  // What the user saw while the editor waited for press batch `n` (from 1).
  const console::Screen& SeenBefore(std::size_t n) const { return device.frames.at(n - 1); }
};

TEST_F(ReadLineTest, EchoWrapsAtColumn80AndRemovalCrossesBackOverTheRowBoundary) {
  device.ThenText(std::string(31, 'a'))
      .ThenText("b")
      .Then({kBackspace})
      .Then({kBackspace})
      .Then({kEnter});
  console::Screen start = screen();

  std::string line = ReadLine(console);

  EXPECT_EQ(line, std::string(30, 'a'));
  const console::Screen& rowFull = SeenBefore(2);
  EXPECT_EQ(rowFull.At(11, 80), (console::Cell{'a', Colour{15, false, 0}}));
  EXPECT_EQ(rowFull.Row(), 12) << "after column 80 the cursor waits on the next row";
  EXPECT_EQ(rowFull.Column(), 1);
  const console::Screen& wrapped = SeenBefore(3);
  EXPECT_EQ(wrapped.At(12, 1), (console::Cell{'b', Colour{15, false, 0}}));
  EXPECT_EQ(wrapped.Column(), 2);
  const console::Screen& oneRemoved = SeenBefore(4);
  EXPECT_EQ(oneRemoved.At(12, 1), (console::Cell{' ', Colour{15, false, 0}}));
  EXPECT_EQ(oneRemoved.Row(), 12);
  EXPECT_EQ(oneRemoved.Column(), 1);
  const console::Screen& twoRemoved = SeenBefore(5);
  EXPECT_EQ(twoRemoved.At(11, 80), (console::Cell{' ', Colour{15, false, 0}}));
  EXPECT_EQ(twoRemoved.Row(), 11);
  EXPECT_EQ(twoRemoved.Column(), 80);
  EXPECT_EQ(screen().Row(), 12) << "Enter moves to the next row";
  EXPECT_EQ(screen().Column(), 1);
  EXPECT_EQ(screen().At(12, 2), start.At(12, 2)) << "nothing written past the echo";
}

TEST_F(ReadLineTest, HoldsAt255CharactersAndTakesOneMoreAfterABackspace) {
  device.ThenText(std::string(256, 'x')).Then({kBackspace}).ThenText("Z", true);
  console::Screen start = screen();

  std::string line = ReadLine(console);

  EXPECT_EQ(line, std::string(254, 'x') + "Z");
  const console::Screen& full = SeenBefore(2);
  EXPECT_EQ(full.At(14, 64).glyph, 'x') << "31 + 80 + 80 + 64 cells";
  EXPECT_EQ(full.At(14, 65), start.At(14, 65)) << "the 256th character is not echoed";
  EXPECT_EQ(screen().At(14, 64).glyph, 'Z');
  EXPECT_EQ(screen().At(14, 65), start.At(14, 65));
}

TEST_F(ReadLineTest, EscapeBlanksEveryTypedCellAndReturnsToTheStart) {
  device.ThenText("abc").Then({kEscape}).ThenText("d", true);
  console::Screen start = screen();

  std::string line = ReadLine(console);

  EXPECT_EQ(line, "d");
  console::Screen expected = start;
  test::Paint(expected, 11, 50, "   ", 15, 0);
  const console::Screen& cleared = SeenBefore(3);
  EXPECT_TRUE(testing_support::SameCells(cleared, expected));
  EXPECT_EQ(cleared.Column(), 50);
}

TEST_F(ReadLineTest, RemovalOnAnEmptyLineChangesNothing) {
  device.Then({kBackspace, kEscape, testing_support::kLeft}).Then({kEnter});
  console::Screen start = screen();
  EXPECT_EQ(ReadLine(console), "");
  EXPECT_TRUE(testing_support::SameCells(SeenBefore(2), start));
}

TEST_F(ReadLineTest, StoresControlCodesAndKeysWithoutACharacterAsTheirBytes) {
  const KeyPress typed[] = {Char('a'),
                            Char('\t'),
                            Char('\n'),
                            Char('\a'),
                            testing_support::kRight,
                            testing_support::Extended(59)};
  device.Then(std::vector<KeyPress>(std::begin(typed), std::end(typed))).Then({kEnter});

  std::string line = ReadLine(console);

  EXPECT_EQ(line, std::string("a\t\n\a\0\0", 6));
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(screen().At(11, 50 + i).glyph, static_cast<std::uint8_t>(line[i])) << "cell " << i;
}

TEST_F(ReadLineTest, LeftArrowAndCtrlHRemoveTheLastCharacter) {
  device.ThenText("abc").Then({testing_support::kLeft, KeyPress{8, 0x23}}).Then({kEnter});
  EXPECT_EQ(ReadLine(console), "a");
  EXPECT_EQ(screen().At(11, 51), (console::Cell{' ', Colour{15, false, 0}}));
}

TEST_F(ReadLineTest, ShowsTheCursorWhileWaitingAndLeavesItAsFound) {
  console.SetCursorVisible(false);
  device.ThenText("a", true);
  ReadLine(console);
  EXPECT_TRUE(SeenBefore(1).CursorVisible());
  EXPECT_FALSE(screen().CursorVisible());
}

}  // namespace
}  // namespace appgen
