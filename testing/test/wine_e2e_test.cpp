// Both Windows programs under wine on a real console: started by wine in a
// pseudo-terminal, they draw through wine's console host on that terminal,
// and keys typed into it reach ReadConsoleInputW. At every wait the
// terminal shows the virtual screen at the same point (the same keys given
// to the program's body on a scripted device), and appgen's form is the
// Linux form byte for byte.
//
// Where wine's console is not Windows' own, and what these tests do about
// it:
// - the buffer takes the terminal's size (80 x 25 here), and the
//   console's cells reach the terminal as its own colour sequences, the
//   console's default colours as the terminal's, and with no blink: a
//   blinking cell shows its glyph or a blank by the half of the program's
//   software blink;
// - arrows come without the enhanced-key flag, Home and End only as
//   ESC [ H and ESC [ F, Escape with character 0 (none typed here);
// - the terminal's isig stays on, so Ctrl-C reaches the program as the
//   console's control event through SIGINT, and Ctrl-Z not at all;
// - a Unix symbolic link at the form's name is no reparse point to Win32:
//   the form's final path names the link's target, which the program
//   refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "appgen_session.h"
#include "cp437.h"
#include "pty_harness.h"
#include "screen_reading.h"
#include "temp_directory.h"
#include "virtual_run.h"

namespace {

namespace fs = std::filesystem;
using console::Screen;
using testing_support::Key;
using testing_support::Program;
using testing_support::PtyOptions;
using testing_support::PtyProgram;
using testing_support::Step;
using testing_support::Text;
using testing_support::VirtualScreen;
using namespace std::chrono_literals;

// Wine's first start in the prefix takes a few seconds, later ones well
// under one.
constexpr auto kPictureTimeout = 15s;

// The Windows build's program, or "" when there is none.
std::string WindowsProgram(const char* relativePath) {
  const char* folder = std::getenv("QOR_WINDOWS_BUILD");
  fs::path path = fs::path(folder ? folder : QOR_WINDOWS_BUILD_DIR) / relativePath;
  return fs::exists(path) ? path.string() : std::string();
}

const Program kAppgen{"appgen/appgen.exe", console::BreakBehaviour::kEndAtNextKey,
                      testing_support::AppgenBody};
const Program kLitview{"litview/litview.exe", console::BreakBehaviour::kCaretAtNextOperation,
                       testing_support::LitviewBody};

PtyOptions UnderWine(const std::string& program, const fs::path& folder) {
  PtyOptions options;
  options.argv = {"wine", program};
  options.workingDirectory = folder.string();
  options.environment = {"WINEPREFIX=" QOR_WINE_PREFIX, "WINEDEBUG=-all",
                         "WINEDLLOVERRIDES=mscoree,mshtml="};
  return options;
}

// The terminal's cell shows `want` as the console draws it: the glyph on
// its background, the foreground where the glyph shows one; a blinking
// cell may be in its blank half; nothing blinks on the terminal itself.
// Wine draws the console's own default colours (light grey on black) in
// the terminal's default colours.
bool ShowsOnWineConsole(const testing_support::ShownCell& shown, const console::Cell& want) {
  if (shown.blink) return false;
  int background = shown.background < 0 ? 0 : shown.background;
  int foreground = shown.foreground < 0 ? 7 : shown.foreground;
  bool steadyBlock = want.glyph == 0xDB && !want.colour.blink;
  if (!steadyBlock && background != want.colour.background) return false;
  if (console::ShowsBlank(want.glyph)) return shown.glyph == " ";
  if (want.colour.blink && shown.glyph == " ") return true;
  return shown.glyph == console::Cp437Utf8(want.glyph) && foreground == want.colour.foreground;
}

::testing::AssertionResult SameCells(const PtyProgram& program, const Screen& expected) {
  ::testing::AssertionResult same =
      testing_support::SameRows(program, expected, [&](int row, int column) {
        return ShowsOnWineConsole(program.CellAt(row, column), expected.At(row, column));
      });
  if (!same) return same;
  return testing_support::SameCursor(program, expected);
}

// Wine's console host takes the terminal's echo and line editing away
// only a while after the program has drawn; keys typed before that are
// echoed by the terminal itself, and the picture shifts under them.
bool WaitForRawTerminal(PtyProgram& program) {
  return program.WaitUntil(
      [&] { return (program.Settings().c_lflag & (ECHO | ICANON)) == 0; }, kPictureTimeout);
}

// Types each step once the terminal shows the picture the program waits
// with; after the last, the program ends with the status its body ends
// with, and the terminal shows the user's own screen buffer again (empty
// here), not the program's last picture. Returns whether all of it held.
::testing::AssertionResult PlayTheUser(PtyProgram& program, const Program& which,
                                       const std::vector<Step>& steps, const std::string& folder) {
  if (!WaitForRawTerminal(program)) return ::testing::AssertionFailure() << "no raw terminal";
  for (std::size_t count = 0; count < steps.size(); ++count) {
    Screen expected = VirtualScreen(which, steps, count, folder);
    if (!program.WaitUntil([&] { return bool(SameCells(program, expected)); }, kPictureTimeout))
      return ::testing::AssertionFailure() << "before step " << count << "\n"
                                           << SameCells(program, expected).message();
    if (!steps[count].breakKey) {
      program.Type(steps[count].bytes);
      continue;
    }
    // Ctrl-C: the terminal's interrupt character, SIGINT to wine, which
    // makes it the console's control event on a thread of its own. Nothing
    // on the screen tells when it has arrived; keys typed at once could
    // overtake it.
    program.Type("\x03");
    program.Settle(500ms);
  }
  int status = -1;
  VirtualScreen(which, steps, steps.size(), folder, &status);
  std::optional<int> exit = program.WaitExit(kPictureTimeout);
  if (exit != status)
    return ::testing::AssertionFailure() << "exit " << exit.value_or(-1) << ", want " << status;
  Screen empty;
  if (!program.WaitUntil([&] { return bool(SameCells(program, empty)); }))
    return ::testing::AssertionFailure() << "the user's buffer is not back\n"
                                         << SameCells(program, empty).message();
  return ::testing::AssertionSuccess();
}

class WineE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    appgen_ = WindowsProgram(kAppgen.binary);
    litview_ = WindowsProgram(kLitview.binary);
    if (appgen_.empty() || litview_.empty())
      GTEST_SKIP() << "no Windows programs in " QOR_WINDOWS_BUILD_DIR " (make windows builds them)";
  }
  std::string appgen_, litview_;
};

const Step kDown{"\x1b[B", {testing_support::kDown}};
const Step kEnter{"\r", {testing_support::kEnter}};
const Step kBreak{"", {}, true};

TEST_F(WineE2e, AppgenCourierRunShowsEachPictureAndWritesTheLinuxForm) {
  appgen::test::TempDirectory folder, linuxFolder;
  // The first answer is edited on the way: a wrong start erased by Escape
  // (which wine's console gives without its character), a stray letter by
  // Left and another by Backspace.
  std::vector<Step> steps = {Key(' '), kDown, kEnter, Key('j'), Key('x'),
                             {"\x1b", {testing_support::kEscape}}, Key('S'), Key('q'),
                             {"\x1b[D", {testing_support::kLeft}}, Key('z'),
                             {"\x7f", {testing_support::kBackspace}}};
  const char* answers[] = {"mith, John", "Jo Smith", "1970-01-01", "555 0100",
                           "Board One",  "#1",       "ref",        "Last words."};
  for (int n = 0; n < 8; ++n) {
    if (n == 4) steps.push_back(Key(' '));
    steps.push_back(Text(answers[n], "\r"));
  }
  for (char key : std::string("12345")) steps.push_back(Key(key));

  PtyProgram program(UnderWine(appgen_, folder.Path()));
  EXPECT_TRUE(PlayTheUser(program, kAppgen, steps, linuxFolder.Path().string()));
  std::string form = appgen::test::ReadFile(folder / "qor-app.CUR");
  EXPECT_EQ(form, appgen::test::ReadFile(linuxFolder / "qor-app.CUR"));
  // A comma ends the answer, on Linux as on Windows.
  EXPECT_NE(form.find(" Smith\r\n"), std::string::npos) << form;
}

TEST_F(WineE2e, LitviewReadsTwoPiecesAndQuitsThroughTheCredits) {
  appgen::test::TempDirectory folder;
  std::vector<Step> steps = {
      Text("1", "\r"), Key('x'), Text("5", "\r"), {"\x1b[A", {testing_support::kUp}},
      Key('x'),        Text("7", "\r"), Key('x'),
  };
  PtyProgram program(UnderWine(litview_, folder.Path()));
  EXPECT_TRUE(PlayTheUser(program, kLitview, steps, folder.Path().string()));
}

TEST_F(WineE2e, CtrlCIsEachProgramsBreakKey) {
  struct Case {
    const char* name;
    const Program& which;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"appgen's menu", kAppgen, {Key(' '), kDown, kBreak, Key(' ')}},
      {"litview's choice", kLitview, {Text("1", "\r"), Key('x'), {"2", {testing_support::Char('2')}}, kBreak}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    appgen::test::TempDirectory folder, linuxFolder;
    std::string binary = &c.which == &kAppgen ? appgen_ : litview_;
    PtyProgram program(UnderWine(binary, folder.Path()));
    EXPECT_TRUE(PlayTheUser(program, c.which, c.steps, linuxFolder.Path().string()));
    EXPECT_FALSE(fs::exists(folder / "qor-app.CUR")) << "no form before a kind is chosen";
  }
}

TEST_F(WineE2e, AFormThatMustNotBeWrittenIsError75AndLeftAsItWas) {
  struct Case {
    const char* name;
    void (*prepare)(const appgen::test::TempDirectory& folder);
  };
  const Case cases[] = {
      {"symbolic link",
       [](const appgen::test::TempDirectory& folder) {
         appgen::test::WriteFile(folder / "victim.txt", "kept");
         fs::create_symlink("victim.txt", folder / "qor-app.art");
       }},
      {"read-only form",
       [](const appgen::test::TempDirectory& folder) {
         appgen::test::WriteFile(folder / "qor-app.art", "kept");
         ::chmod((folder / "qor-app.art").c_str(), 0444);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    appgen::test::TempDirectory folder;
    c.prepare(folder);
    appgen::test::AppgenSession session(UnderWine(appgen_, folder.Path()));
    ASSERT_TRUE(session.Program().WaitUntil([&] { return session.CellIs(22, 56, "l"); },
                                            kPictureTimeout))
        << session.Program().ScreenText();
    ASSERT_TRUE(WaitForRawTerminal(session.Program()));
    ASSERT_NO_FATAL_FAILURE(session.ReachTheMenu());
    session.Program().Type("\r");
    ASSERT_TRUE(session.WaitForError(kPictureTimeout)) << session.Program().ScreenText();
    EXPECT_EQ(session.ErrorReport(), "Error 75 at pgm-ctr: 1");
    EXPECT_EQ(session.Program().WaitExit(kPictureTimeout), 1);
    // The program's buffer is gone with its picture; the line stays on the
    // user's own (empty) console.
    EXPECT_TRUE(session.Program().WaitUntil([&] {
      return session.Program().RowText(1).rfind("Error 75 at pgm-ctr: 1", 0) == 0 &&
             session.Program().RowText(22).find_first_not_of(' ') == std::string::npos;
    })) << session.Program().ScreenText();
    fs::path kept = fs::is_symlink(folder / "qor-app.art") ? folder / "victim.txt" : folder / "qor-app.art";
    EXPECT_EQ(appgen::test::ReadFile(kept), "kept");
  }
}

TEST_F(WineE2e, WithoutAConsoleOrAsADoorItSaysSoInOneLine) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    bool console;
    const char* line;
    int status;
  };
  const Case cases[] = {
      {"no console", {}, false, "appgen: needs a console, but standard input is not a console", 1},
      {"--door", {"--door", "DOOR32.SYS"}, true, "appgen: --door is not available on Windows", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    appgen::test::TempDirectory folder;
    PtyOptions options = UnderWine(appgen_, folder.Path());
    options.argv.insert(options.argv.end(), c.options.begin(), c.options.end());
    options.noControllingTerminal = !c.console;
    PtyProgram program(options);
    EXPECT_EQ(program.WaitExit(kPictureTimeout), c.status);
    if (c.console) {
      EXPECT_NE(program.ScreenText().find(c.line), std::string::npos) << program.ScreenText();
    } else {
      // Standard error in text mode, as every Windows program's.
      EXPECT_EQ(program.ErrorOutput(), std::string(c.line) + "\r\n");
    }
  }
}

}  // namespace
