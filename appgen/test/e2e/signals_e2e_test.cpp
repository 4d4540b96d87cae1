// How appgen ends by a signal from outside, whatever the terminal does.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "appgen_session.h"
#include "temp_directory.h"

namespace appgen::test {
namespace {

using namespace std::chrono_literals;

// A frozen ssh connection or a paused pane while a page repaints: SIGTERM
// still ends the run within a second, as a kill by SIGTERM, with the
// terminal settings restored and the form closed empty.
TEST(SignalsE2e, SIGTERMEndsARunWithinASecondWhileTheTerminalReadsNothing) {
  TempDirectory directory;
  AppgenSession session(AppgenOptions(directory.Path()));
  auto& program = session.Program();
  ASSERT_NO_FATAL_FAILURE(session.ReachTheFirstArtistField());
  testing_support::StopReadingWhileItRepaints(program);

  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitExit(1s), 128 + SIGTERM);
  EXPECT_EQ(program.TerminatingSignal(), SIGTERM);
  program.ResumeReading();
  program.WaitExit();
  EXPECT_TRUE(TerminalRestored(program));
  EXPECT_EQ(std::filesystem::file_size(directory / "qor-app.art"), 0u);
}

}  // namespace
}  // namespace appgen::test
