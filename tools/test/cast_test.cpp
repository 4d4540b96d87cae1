// The recordings as an asciinema player reads them, and what a terminal
// shows when their output is played into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cast_file.h"
#include "cp437.h"
#include "emulated_terminal.h"
#include "recordings.h"
#include "screen_reading.h"

namespace tools {
namespace {

void ExpectShows(const testing_support::EmulatedTerminal& terminal, const console::Screen& screen) {
  int faults = 0;
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    for (int column = 1; column <= console::Screen::kColumns && faults < 5; ++column) {
      const console::Cell& cell = screen.At(row, column);
      testing_support::ShownCell shown = terminal.CellAt(row, column);
      if (!testing_support::Shows(shown, cell)) {
        ++faults;
        ADD_FAILURE() << "row " << row << ", column " << column << " shows \"" << shown.glyph
                      << "\" " << shown.foreground << " on " << shown.background;
      }
    }
  }
}

TEST(Recordings, ReadBackAsAsciinemaAndEndOnTheRunsLastPicture) {
  for (const RecordedRun& run : RecordedRuns()) {
    SCOPED_TRACE(std::string(run.name));
    Recording recording = run.record();
    std::optional<Cast> cast = ReadCast(CastText(recording.cast));
    ASSERT_TRUE(cast);
    EXPECT_EQ(*cast, recording.cast);
    EXPECT_EQ(cast->width, 80);
    EXPECT_EQ(cast->height, 25);
    EXPECT_EQ(cast->timestamp, kRecordingTimestamp);
    ASSERT_GT(cast->events.size(), 10u);
    for (std::size_t event = 1; event < cast->events.size(); ++event)
      EXPECT_LT(cast->events[event - 1].milliseconds, cast->events[event].milliseconds);
    EXPECT_GT(cast->events.back().milliseconds, 20'000) << "a run a person can follow";

    testing_support::EmulatedTerminal terminal(25, 80);
    for (const CastEvent& event : cast->events) terminal.Feed(event.output);
    ExpectShows(terminal, recording.lastScreen);
  }
}

TEST(Recordings, ShippedCastsReadBack) {
  for (const RecordedRun& run : RecordedRuns()) {
    SCOPED_TRACE(std::string(run.name));
    std::ifstream file(std::filesystem::path(QOR_SOURCE_DIR) / "docs/screens/casts" /
                           (std::string(run.name) + ".cast"),
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::optional<Cast> cast = ReadCast(text.str());
    ASSERT_TRUE(cast) << "missing or no asciinema v2 recording; run `make screens`";
    EXPECT_EQ(cast->width, 80);
    EXPECT_EQ(cast->height, 25);
    EXPECT_FALSE(cast->events.empty());
  }
}

TEST(ReadCast, RefusesWhatIsNoRecording) {
  const std::string header = "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1}\n";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"version 1", "{\"version\": 1, \"width\": 80, \"height\": 25, \"timestamp\": 1}\n"},
      {"no height", "{\"version\": 2, \"width\": 80, \"timestamp\": 1}\n"},
      {"time going back", header + "[1.5, \"o\", \"a\"]\n[1.2, \"o\", \"b\"]\n"},
      {"an input event", header + "[1.5, \"i\", \"a\"]\n"},
      {"a raw control character", header + "[1.5, \"o\", \"\x1B[0m\"]\n"},
      {"a broken escape", header + "[1.5, \"o\", \"\\u00g1\"]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ReadCast(c.text));
  }
  std::optional<Cast> good = ReadCast(header + "[0.25, \"o\", \"\\u001b[0m\\\"\\u00e9\"]\n");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->events, (std::vector<CastEvent>{{250, "\x1B[0m\"\xC3\xA9"}}));
}

// Whatever bytes a program writes come back the same from the file.
TEST(CastText, EscapesWhatJsonMust) {
  Cast cast;
  cast.title = "a \"quoted\" title";
  cast.events = {{0, std::string("\x1B[0m\"\\\x7F\r\n\t\x01\xE2\x96\x91", 14)}, {1005, "\xC3\xA9"}};
  std::string text = CastText(cast);
  EXPECT_EQ(text.substr(text.find('\n') + 1, 10), "[0.000, \"o");
  std::optional<Cast> read = ReadCast(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, cast);
}

}  // namespace
}  // namespace tools
