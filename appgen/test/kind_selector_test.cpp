#include "kind_selector.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "console.h"
#include "exit_status.h"
#include "screen_picture.h"
#include "screen_reading.h"
#include "screens.h"
#include "scripted_device.h"
#include "widgets.h"

namespace appgen {
namespace {

using console::KeyPress;
using testing_support::Char;
using testing_support::Extended;
using testing_support::kDown;
using testing_support::kEnter;
using testing_support::kEscape;
using testing_support::kUp;
using testing_support::ScriptedDevice;
using testing_support::ScriptExhausted;
using Batches = std::vector<std::vector<KeyPress>>;

struct SelectorCase {
  const char* name;
  std::vector<KeyPress> atStartUpPrompt;  // the prompt before the menu takes the first
  Batches batches;                        // each waiting together when the program blocks
  std::optional<Kind> chosen;             // none: still in the selector when input ends
  Kind highlighted;
};

void PrintTo(const SelectorCase& c, std::ostream* out) { *out << c.name; }

// The highlighted items as the user sees them, in menu order.
void PaintHighlight(console::Screen& picture, Kind kind) {
  const struct {
    int row;
    const char* cells;
  } kHighlighted[] = {{14, "·A·rtist···"}, {16, "·C·ourier··"}, {18, "·D·istro···"}};
  const auto& item = kHighlighted[static_cast<std::size_t>(kind)];
  test::Paint(picture, item.row, 57, item.cells, 0, 1);
}

const KeyPress kF1 = Extended(59);
const KeyPress kRight = testing_support::kRight;

// clang-format off
const SelectorCase kCases[] = {
    {"EnterFirstChoosesArtist", {}, {{kEnter}}, Kind::kArtist, Kind::kArtist},
    {"UpOnArtistWrapsToDistro", {}, {{kUp}, {kEnter}}, Kind::kDistro, Kind::kDistro},
    {"DownOnDistroWrapsToArtist", {}, {{kUp}, {kDown}, {kEnter}}, Kind::kArtist, Kind::kArtist},
    {"DownThenUpComesBack", {}, {{kDown}, {kDown}, {kUp}, {kEnter}}, Kind::kCourier, Kind::kCourier},
    {"EscapeAndLettersDoNothing", {}, {{kEscape}, {Char('a')}, {Char('Q')}}, std::nullopt, Kind::kArtist},
    {"DownWaitingBehindEscapeIsLost", {}, {{kEscape, kDown}, {kEnter}}, Kind::kArtist, Kind::kArtist},
    {"KeyBehindTwoEscapesIsLost", {}, {{kEscape, kEscape, kDown}, {kEnter}}, Kind::kArtist, Kind::kArtist},
    {"DownAfterEscapeAloneStillActs", {}, {{kEscape}, {kDown}, {kEnter}}, Kind::kCourier, Kind::kCourier},
    {"TwoWaitingDownsMoveOnce", {}, {{kDown, kDown}}, std::nullopt, Kind::kCourier},
    {"EnterWaitingBehindDownIsLost", {}, {{kDown, kEnter}}, std::nullopt, Kind::kCourier},
    {"ALaterEnterChoosesTheMovedTo", {}, {{kDown, kEnter}, {kEnter}}, Kind::kCourier, Kind::kCourier},
    {"EscapeWaitingBehindDownLetsTheNextKeyAct", {}, {{kDown, kEscape}, {kDown}}, std::nullopt, Kind::kDistro},
    {"FunctionKeyAndRightDoNothing", {}, {{kF1}, {kRight}, {kEnter}}, Kind::kArtist, Kind::kArtist},
    {"CtrlAndAltArrowsDoNothing", {}, {{Extended(console::scan::kCtrlDown)}, {Extended(console::scan::kAltDown)}, {Extended(console::scan::kCtrlUp)}, {Extended(console::scan::kAltUp)}, {kEnter}}, Kind::kArtist, Kind::kArtist},
    {"KeypadDigitsDoNothing", {}, {{Char('2')}, {Char('8')}, {kEnter}}, Kind::kArtist, Kind::kArtist},
    {"SecondKeyAtStartUpPromptIsLost", {Char('x'), kDown}, {{kEnter}}, Kind::kArtist, Kind::kArtist},
};
// clang-format on

class KindSelectorTest : public ::testing::TestWithParam<SelectorCase> {
 protected:
  ScriptedDevice device;
  console::Console console{device, console::BreakBehaviour::kEndAtNextKey};

  // The menu as the start-up sequence leaves it, without the highlight.
  console::Screen DrawMenu() {
    PanelEraser(console);
    RunScript(console, screens::kMenuPanel);
    return console.screen();
  }
};

TEST_P(KindSelectorTest, FollowsThePollOrder) {
  const SelectorCase& c = GetParam();
  if (!c.atStartUpPrompt.empty()) {
    device.Then(c.atStartUpPrompt);
    console.WaitKey();
  }
  for (const auto& batch : c.batches) device.Then(batch);
  console::Screen expected = DrawMenu();
  HighlightMenuItem(console, Kind::kArtist);

  std::optional<Kind> chosen;
  try {
    chosen = KindSelector(console);
  } catch (const ScriptExhausted&) {
  }

  EXPECT_EQ(chosen, c.chosen);
  PaintHighlight(expected, c.highlighted);
  EXPECT_TRUE(testing_support::SameCells(console.screen(), expected));
}

INSTANTIATE_TEST_SUITE_P(Keys, KindSelectorTest, ::testing::ValuesIn(kCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(KindSelectorTest, BreakActsAtTheNextPressAndDropsIt) {
  device.Then({}, true).Then({kDown});
  console::Screen expected = DrawMenu();
  HighlightMenuItem(console, Kind::kArtist);
  PaintHighlight(expected, Kind::kArtist);

  EXPECT_EQ(testing_support::ExitStatusOf([&] { KindSelector(console); }), 0)
      << "the selector returned";
  EXPECT_EQ(device.blockingWaits, 2) << "the break alone did not end the wait";
  EXPECT_TRUE(testing_support::SameCells(console.screen(), expected));
}

TEST_F(KindSelectorTest, MenuItemsInTheirNormalLookMatchTheMenuPanel) {
  console::Screen menu = DrawMenu();
  for (Kind kind : kKindsInMenuOrder) {
    HighlightMenuItem(console, kind);
    DrawMenuItem(console, kind);
  }
  EXPECT_TRUE(testing_support::SameCells(console.screen(), menu));
}

}  // namespace
}  // namespace appgen
