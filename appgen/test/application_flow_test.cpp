// Whole runs of the program on a scripted console, in a directory of their own.
#include "application_flow.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "exit_status.h"
#include "question_pages.h"
#include "recording_device.h"
#include "screen_picture.h"
#include "screen_reading.h"
#include "temp_directory.h"

namespace appgen {
namespace {

using console::KeyPress;
using testing_support::Char;
using testing_support::kDown;
using testing_support::kEnter;
using testing_support::kUp;

class WholeRun {
 public:
  // Ends with the status of console::ProgramEnd, or nullopt when the run returns.
  std::optional<int> Run(const std::filesystem::path& directory) {
    return testing_support::ExitStatusOf([&] { RunAppgen(console, directory); });
  }

  void PressAKey() { device.Then({Char(' ')}); }
  void ChooseFromMenu(Kind kind) {
    if (kind == Kind::kCourier) device.Then({kDown});
    if (kind == Kind::kDistro) device.Then({kUp});
    device.Then({kEnter});
  }
  // Types `answer` into every field of the kind, one field per batch, and
  // a key at every prompt through to the end of the program.
  void AnswerEveryField(Kind kind, const std::string& answer) {
    bool first = true;
    for (const QuestionPage& page : QuestionPagesOf(kind)) {
      if (!first) PressAKey();
      first = false;
      for (std::size_t field = 0; field < page.fields.size(); ++field)
        device.ThenText(answer, true);
    }
  }
  void PressThroughTheEnd() {
    for (int prompt = 0; prompt < 5; ++prompt) PressAKey();
  }
  void TypeWholeRun(Kind kind, const std::string& answer) {
    PressAKey();
    ChooseFromMenu(kind);
    AnswerEveryField(kind, answer);
    PressThroughTheEnd();
  }
  bool ShowedAFrameWith(int row, int column, int count, const std::string& utf8) const {
    for (const console::Screen& frame : device.frames)
      if (testing_support::VisibleGlyphs(frame, row, column, column + count - 1) == utf8)
        return true;
    return false;
  }

  test::RecordingDevice device;
  console::Console console{device, console::BreakBehaviour::kEndAtNextKey};
};

struct KindRun {
  const char* name;
  Kind kind;
  const char* fileName;
  const char* heading;  // of the closing panel, row 9
  int headingColumn;
  int headingLength;
  int answers;
};

void PrintTo(const KindRun& run, std::ostream* out) { *out << run.name; }

class WholeRunTest : public ::testing::TestWithParam<KindRun> {
 protected:
  test::TempDirectory directory;
};

TEST_P(WholeRunTest, WritesTheKindsFormAndEndsBelowTheCentrePrompt) {
  const KindRun& kind = GetParam();
  WholeRun run;
  run.TypeWholeRun(kind.kind, "Smith, John");

  EXPECT_EQ(run.Run(directory.Path()), std::nullopt);

  std::string form = test::ReadFile(directory / kind.fileName);
  std::size_t answers = 0;
  for (std::size_t at = form.find("\xFA Smith\r\n"); at != std::string::npos;
       at = form.find("\xFA Smith\r\n", at + 1))
    ++answers;
  EXPECT_EQ(answers, static_cast<std::size_t>(kind.answers));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()),
                          std::filesystem::directory_iterator()),
            1)
      << "one form, of this kind only";
  EXPECT_TRUE(run.ShowedAFrameWith(9, kind.headingColumn, kind.headingLength, kind.heading));
  const console::Screen& screen = run.console.screen();
  EXPECT_EQ(testing_support::Glyphs(screen, 13, 29, 44), ".∙°lick·a·key°∙.");
  EXPECT_EQ(screen.Row(), 14);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_EQ(screen.CurrentColour(), (console::Colour{0, false, 0}));
  EXPECT_FALSE(screen.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, WholeRunTest,
    ::testing::Values(KindRun{"Artist", Kind::kArtist, "qor-app.art", "· Artist ·", 57, 10, 11},
                      KindRun{"Courier", Kind::kCourier, "qor-app.CUR", "· Courier ·", 56, 11, 8},
                      KindRun{"Distro", Kind::kDistro, "qor-app.dis", "· Distro ·", 57, 10, 12}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(WholeRun, BreakAtTheFirstFieldLeavesAnEmptyFormAndDrawsNothingMore) {
  test::TempDirectory directory;
  WholeRun run;
  run.PressAKey();
  run.ChooseFromMenu(Kind::kDistro);
  run.device.ThenText("half an answ").ThenBreak();

  EXPECT_EQ(run.Run(directory.Path()), 0);

  EXPECT_TRUE(std::filesystem::exists(directory / "qor-app.dis"));
  EXPECT_EQ(std::filesystem::file_size(directory / "qor-app.dis"), 0u);
  EXPECT_TRUE(testing_support::SameCells(run.console.screen(), run.device.lastPresented));
}

TEST(WholeRun, BreakInTheMenuEndsAtTheNextPressWithoutAForm) {
  test::TempDirectory directory;
  WholeRun run;
  run.PressAKey();
  run.device.ThenBreak().Then({kEnter});

  EXPECT_EQ(run.Run(directory.Path()), 0);

  EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
  EXPECT_EQ(run.console.screen().At(14, 57).colour, (console::Colour{0, false, 1}));
}

TEST(WholeRun, ASecondRunReplacesTheFormOfItsKindOnly) {
  test::TempDirectory directory;
  test::WriteFile(directory / "qor-app.dis", "a distro form");
  for (const char* answer : {"first", "second"}) {
    WholeRun run;
    run.TypeWholeRun(Kind::kArtist, answer);
    ASSERT_EQ(run.Run(directory.Path()), std::nullopt);
  }
  std::string form = test::ReadFile(directory / "qor-app.art");
  EXPECT_EQ(form.size(), 395u + 11u * 6u);
  EXPECT_EQ(form.find("first"), std::string::npos);
  EXPECT_EQ(test::ReadFile(directory / "qor-app.dis"), "a distro form");
}

TEST(WholeRun, AFailedCreateReportsTheErrorAndEndsBeforeTheFirstPage) {
  test::TempDirectory directory;
  WholeRun run;
  run.PressAKey();
  run.ChooseFromMenu(Kind::kArtist);

  EXPECT_EQ(run.Run(directory / "missing"), kErrorStopStatus);

  const console::Screen& screen = run.console.screen();
  EXPECT_EQ(screen.RowText(22).substr(0, 22), "Error 76 at pgm-ctr: 1");
  EXPECT_EQ(screen.At(22, 1).colour, (console::Colour{7, false, 0}));
  EXPECT_NE(screen.At(11, 49).glyph, '[') << "no question page";
  EXPECT_EQ(run.device.blockingWaits, 2);
}

// A file-size limit of 0 fails the form's first write as a full disk would
// (the form is never opened through a link to /dev/full). The real
// program's terminal ignores SIGXFSZ; here the test does.
class NoFileGrowth {
 public:
  NoFileGrowth() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none{0, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoFileGrowth() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

TEST(WholeRun, AFailedWriteReportsTheErrorBelowTheLastAnswer) {
  test::TempDirectory directory;
  WholeRun run;
  run.PressAKey();
  run.ChooseFromMenu(Kind::kCourier);
  run.AnswerEveryField(Kind::kCourier, "a");

  {
    NoFileGrowth limit;
    EXPECT_EQ(run.Run(directory.Path()), kErrorStopStatus);
  }

  EXPECT_EQ(run.console.screen().RowText(19).substr(0, 23), "Error 61 at pgm-ctr: 11");
}

}  // namespace
}  // namespace appgen
