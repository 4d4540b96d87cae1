// The artwork as a real terminal shows it: the binary runs in a
// pseudo-terminal, and every cell the emulator shows is compared with the
// virtual screen the scripts paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <sstream>
#include <string>

#include "appgen_session.h"
#include "console.h"
#include "cp437.h"
#include "screens.h"
#include "temp_directory.h"

namespace appgen::test {
namespace {

// Scripts that never wait need no keys.
class NoKeys : public console::Device {
 public:
  void Present(const console::Screen&) override {}
  void Collect(std::deque<console::KeyPress>&, bool&, bool) override {}
};

console::Screen Painted(std::initializer_list<Script> scripts) {
  NoKeys device;
  console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
  for (Script script : scripts) RunScript(console, script);
  return console.screen();
}

struct Skip {
  int row, first, last;
  bool Holds(int r, int c) const { return r == row && c >= first && c <= last; }
};

// Every cell outside `skip` as the virtual screen has it: the glyph, and
// the colours where they show (a blank shows only its background, and the
// terminal's default background is the black the renderer leaves it as).
std::string Differences(const testing_support::PtyProgram& program, const console::Screen& expected,
                        Skip skip) {
  constexpr int kShownAtMost = 20;
  std::ostringstream out;
  int differences = 0;
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    for (int column = 1; column <= console::Screen::kColumns; ++column) {
      if (skip.Holds(row, column)) continue;
      const console::Cell& cell = expected.At(row, column);
      auto shown = program.CellAt(row, column);
      std::string glyph(console::Cp437Utf8(cell.glyph));
      bool blank = glyph == " ";
      bool same = shown.glyph == glyph && std::max(shown.background, 0) == cell.colour.background &&
                  (blank || (shown.foreground == cell.colour.foreground &&
                             shown.blink == cell.colour.blink));
      if (same || ++differences > kShownAtMost) continue;
      out << row << "," << column << ": shown " << shown.glyph << " " << shown.foreground << "/"
          << shown.background << ", painted " << glyph << " " << int(cell.colour.foreground) << "/"
          << int(cell.colour.background) << "\n";
    }
  }
  if (differences > kShownAtMost) out << differences - kShownAtMost << " more\n";
  return out.str();
}

TEST(ArtworkE2e, TheTitleScreenWithTheIntroPanelReachesTheTerminalCellForCell) {
  TempDirectory directory;
  AppgenSession session(AppgenOptions(directory.Path()));
  ASSERT_TRUE(session.WaitForPanelPrompt()) << session.Program().ScreenText();
  console::Screen painted = Painted({screens::kTitleScreen, screens::kIntroPanel});
  EXPECT_EQ(Differences(session.Program(), painted, {22, 53, 68}), "");
}

TEST(ArtworkE2e, TheGreetingsScreenStaysWithTheShellPromptToContinueBelowIt) {
  TempDirectory directory;
  AppgenSession session(AppgenOptions(directory.Path()));
  auto& program = session.Program();
  session.ReachTheMenu();
  program.Type(kEnterKey);
  ASSERT_TRUE(session.WaitForCursorAt(11, 50)) << program.ScreenText();
  // Empty answers, then one key for each prompt up to the end.
  program.Type(std::string(40, '\r'));
  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_EQ(Differences(program, Painted({screens::kGreetingsScreen}), {13, 29, 44}), "");
  EXPECT_EQ(program.CursorRow(), 14);
  EXPECT_EQ(program.CursorColumn(), 1);
}

}  // namespace
}  // namespace appgen::test
