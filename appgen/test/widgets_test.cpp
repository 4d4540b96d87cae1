#include "widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "console.h"
#include "screen_picture.h"
#include "screen_reading.h"
#include "scripted_device.h"

namespace appgen {
namespace {

using console::BreakBehaviour;
using console::Colour;
using testing_support::Char;
using testing_support::ScriptedDevice;

struct Widget {
  ScriptedDevice device;
  console::Console console{device, BreakBehaviour::kEndAtNextKey};
  Widget() { console.screen() = test::PatternedScreen(); }
};

// The prompt design as the user sees it, starting at (row, column).
void PaintPrompt(console::Screen& picture, int row, int column) {
  test::Paint(picture, row, column, ".", 31);
  test::Paint(picture, row, column + 1, "∙", 25);
  test::Paint(picture, row, column + 2, "°", 17);
  test::Paint(picture, row, column + 3, "lick", 8);
  test::Paint(picture, row, column + 7, "·", 31);
  test::Paint(picture, row, column + 8, "a", 8);
  test::Paint(picture, row, column + 9, "·", 31);
  test::Paint(picture, row, column + 10, "key", 8);
  test::Paint(picture, row, column + 13, "°", 17);
  test::Paint(picture, row, column + 14, "∙", 25);
  test::Paint(picture, row, column + 15, ".", 31);
}

struct StayingPrompt {
  const char* name;
  std::function<void(console::Console&)> prompt;
  int row;
  int column;
};

void PrintTo(const StayingPrompt& c, std::ostream* out) { *out << c.name; }

class StayingKeyPromptTest : public ::testing::TestWithParam<StayingPrompt> {};

TEST_P(StayingKeyPromptTest, DrawsTheDesignWaitsForOneKeyAndStays) {
  const StayingPrompt& place = GetParam();
  Widget widget;
  console::Screen expected = widget.console.screen();
  PaintPrompt(expected, place.row, place.column);
  widget.device.Then({Char('x'), Char('y')});

  place.prompt(widget.console);

  EXPECT_TRUE(testing_support::SameCells(widget.device.lastPresented, expected));
  EXPECT_TRUE(testing_support::SameCells(widget.console.screen(), expected));
  const console::Screen& screen = widget.console.screen();
  EXPECT_EQ(screen.CurrentColour(), (Colour{8, false, 0}));
  EXPECT_EQ(screen.Row(), place.row + 1);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_FALSE(widget.device.lastPresented.CursorVisible());
  EXPECT_EQ(widget.console.PollKey(), "y") << "the prompt takes exactly one press";
}

INSTANTIATE_TEST_SUITE_P(Places, StayingKeyPromptTest,
                         ::testing::Values(StayingPrompt{"Centre", CentreKeyPrompt, 13, 29},
                                           StayingPrompt{"Bottom", BottomKeyPrompt, 22, 34}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(PanelKeyPrompt, ShowsTheDesignWhileWaitingThenBlanksItselfInBlack) {
  Widget widget;
  console::Screen before = widget.console.screen();
  console::Screen shown = before;
  PaintPrompt(shown, 22, 53);
  widget.device.Then({Char('x')});

  PanelKeyPrompt(widget.console);

  EXPECT_TRUE(testing_support::SameCells(widget.device.lastPresented, shown));
  EXPECT_FALSE(widget.device.lastPresented.CursorVisible());
  console::Screen erased = before;
  test::Paint(erased, 22, 53, std::string(16, ' '), 0, 0);
  EXPECT_TRUE(testing_support::SameCells(widget.console.screen(), erased));
  const console::Screen& screen = widget.console.screen();
  EXPECT_EQ(screen.CurrentColour(), (Colour{0, false, 0}));
  EXPECT_EQ(screen.Row(), 23);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_FALSE(screen.CursorVisible());
}

TEST(PanelKeyPrompt, AKeyTypedAheadSatisfiesItWithoutWaiting) {
  Widget widget;
  widget.device.Then({Char('\r'), Char('\r')});
  widget.console.WaitKey();
  int waitsBefore = widget.device.blockingWaits;

  PanelKeyPrompt(widget.console);

  EXPECT_EQ(widget.device.blockingWaits, waitsBefore);
  EXPECT_EQ(widget.console.screen().RowText(22).substr(52, 16), std::string(16, ' '));
}

TEST(PanelKeyPrompt, AnArrowKeyIsTakenWholeAndLeavesNothingForTheNextPoll) {
  Widget widget;
  widget.device.Then({testing_support::kDown});
  PanelKeyPrompt(widget.console);
  EXPECT_EQ(widget.console.PollKey(), "");
}

}  // namespace
}  // namespace appgen
