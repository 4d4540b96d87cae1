#include "piece_page.h"

#include <gtest/gtest.h>

#include "exit_status.h"
#include "screen_picture.h"
#include "scripted_device.h"

namespace litview {
namespace {

using litview_test::BlankRow;
using litview_test::Cp437Row;
using litview_test::ExpectPicture;
using litview_test::PictureRow;
using litview_test::Row;
using testing_support::Char;
using testing_support::ScriptedDevice;
using testing_support::ScriptExhausted;

constexpr int kMenuColour = 8;  // the colour a page starts in, coming from the menu

std::vector<std::string> TextLines(const Piece& piece) {
  std::vector<std::string> lines;
  for (const BodyItem& item : piece.body) {
    if (item.kind == BodyItem::Kind::kText) lines.push_back(item.text);
  }
  return lines;
}

TEST(ShowPiece, PieceFiveScrollsItsFirstPartAwayBeforeTheClosingPrompt) {
  ScriptedDevice device;
  device.ThenEach(
      {testing_support::kUp});  // the pause takes an arrow; the closing wait gets nothing
  console::Console console(device, console::BreakBehaviour::kCaretAtNextOperation);
  console.SetColour(kMenuColour);
  const Piece& piece = TheCollection().pieces[4];
  EXPECT_THROW(ShowPiece(console, piece), ScriptExhausted);

  // Rows that scrolled in were blanked in the body colour, those cleared at
  // the start in the menu's colour, the last one in the prompt's.
  std::vector<std::string> lines = TextLines(piece);
  ASSERT_EQ(lines.size(), 25u);
  std::vector<PictureRow> expected;
  for (std::size_t line = 4; line < 18; ++line) expected.push_back(Cp437Row(lines[line], 4, 8));
  expected.push_back(Row("-press a key-", 8, 8));
  for (std::size_t line = 18; line < 22; ++line) expected.push_back(Cp437Row(lines[line], 4, 8));
  for (std::size_t line = 22; line < 25; ++line) expected.push_back(Cp437Row(lines[line], 4, 4));
  expected.push_back(BlankRow(4));
  expected.push_back(Row("-press a key-", 8, 4));
  expected.push_back(BlankRow(8));
  ExpectPicture(device.lastPresented, expected);
  EXPECT_EQ(device.lastPresented.Row(), 25);
  EXPECT_EQ(device.lastPresented.Column(), 1);
  EXPECT_EQ(device.lastPresented.ScrollCount(), 6u);
}

// A pause and the closing wait take one press each, whatever the press and
// however many wait at once.
TEST(ShowPiece, EveryWaitTakesExactlyOnePress) {
  struct Case {
    const char* name;
    std::vector<ScriptedDevice::Batch> batches;
    bool returns;
  };
  const Case cases[] = {
      {"arrow, then a letter", {{{testing_support::kUp}}, {{Char('x')}}}, true},
      {"function key, then Enter",
       {{{testing_support::Extended(59)}}, {{testing_support::kEnter}}},
       true},
      {"two presses typed ahead", {{{testing_support::kDown, Char('x')}}}, true},
      {"one press only", {{{testing_support::kRight}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDevice device;
    for (const auto& batch : c.batches) device.Then(batch.presses);
    console::Console console(device, console::BreakBehaviour::kCaretAtNextOperation);
    if (c.returns) {
      EXPECT_NO_THROW(ShowPiece(console, TheCollection().pieces[4]));
    } else {
      EXPECT_THROW(ShowPiece(console, TheCollection().pieces[4]), ScriptExhausted);
    }
  }
}

TEST(ShowPiece, ClosingPromptHasAnEmptyRowAboveItAndAPauseNone) {
  const std::optional<Piece> piece = ParsePiece("Tiny\none\n[pause]\ntwo\n");
  ASSERT_TRUE(piece.has_value());
  ScriptedDevice device;
  device.Then({Char(' ')});
  console::Console console(device, console::BreakBehaviour::kCaretAtNextOperation);
  EXPECT_THROW(ShowPiece(console, *piece), ScriptExhausted);
  std::vector<PictureRow> expected = {
      Row("-Tiny-", 12, 7), BlankRow(7), Row("one", 4, 7),           Row("-press a key-", 8, 7),
      Row("two", 4, 7),     BlankRow(7), Row("-press a key-", 8, 7),
  };
  expected.resize(console::Screen::kRows, BlankRow(7));
  ExpectPicture(device.lastPresented, expected);
  EXPECT_EQ(device.lastPresented.Row(), 8);
}

TEST(ShowCredits, WaitsBehindThePromptOnRow5AndEndsWithStatus0) {
  ScriptedDevice device;
  device.Then({Char('q')});
  console::Console console(device, console::BreakBehaviour::kCaretAtNextOperation);
  const CreditRows rows = {"Lit by Kestrix[QoR]", "Code by Valdane[QoR.Vyk]", "Velmora \xFA 1997",
                           "Read them aloud."};
  EXPECT_EQ(testing_support::ExitStatusOf([&] { ShowCredits(console, rows); }), 0);

  std::vector<PictureRow> expected = {
      Row("Lit by Kestrix[QoR]", 12, 7), Row("Code by Valdane[QoR.Vyk]", 4, 7),
      Row("Velmora · 1997", 7, 7),       Row("Read them aloud.", 8, 7),
      Row("-press a key-", 8, 7),
  };
  expected.resize(console::Screen::kRows, BlankRow(7));
  const console::Screen& waiting = device.lastPresented;
  ExpectPicture(waiting, expected);
  EXPECT_EQ(waiting.Row(), 5);
  EXPECT_EQ(waiting.Column(), 14);
  EXPECT_EQ(waiting.CurrentColour().foreground, 15);

  EXPECT_EQ(console.screen().Row(), 6);
  EXPECT_EQ(console.screen().Column(), 1);
}

}  // namespace
}  // namespace litview
