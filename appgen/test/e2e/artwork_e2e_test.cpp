// The artwork as a real terminal shows it: the binary runs in a
// pseudo-terminal, and every cell the emulator shows is compared with the
// virtual screen the scripts paint.
#include <gtest/gtest.h>

#include <string>

#include "appgen_session.h"
#include "screen_check.h"
#include "screen_reading.h"
#include "screens.h"
#include "temp_directory.h"

namespace appgen::test {
namespace {

using testing_support::SameCells;
using testing_support::Skip;

TEST(ArtworkE2e, TheTitleScreenWithTheIntroPanelReachesTheTerminalCellForCell) {
  TempDirectory directory;
  AppgenSession session(AppgenOptions(directory.Path()));
  ASSERT_TRUE(session.WaitForPanelPrompt()) << session.Program().ScreenText();
  console::Screen painted = Painted({screens::kTitleScreen, screens::kIntroPanel});
  EXPECT_TRUE(SameCells(session.Program(), painted, Skip{22, 53, 68}));
}

TEST(ArtworkE2e, TheGreetingsScreenStaysWithTheShellPromptToContinueBelowIt) {
  TempDirectory directory;
  AppgenSession session(AppgenOptions(directory.Path()));
  auto& program = session.Program();
  ASSERT_NO_FATAL_FAILURE(session.ReachTheFirstArtistField());
  // Empty answers, then one key for each prompt up to the end.
  program.Type(std::string(40, '\r'));
  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_TRUE(SameCells(program, Painted({screens::kGreetingsScreen}), Skip{13, 29, 44}));
  EXPECT_EQ(program.CursorRow(), 14);
  EXPECT_EQ(program.CursorColumn(), 1);
}

}  // namespace
}  // namespace appgen::test
