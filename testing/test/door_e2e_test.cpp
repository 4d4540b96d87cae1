// Both programs run as BBS doors, the test playing the caller: a drop file,
// the caller's socket or standard I/O, telnet, code page 437 on the wire.
// At every wait for the caller's keys, what the caller's terminal shows is
// checked cell for cell against the program's virtual screen at the same
// point (the same keys given to the program on a scripted device).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cp437.h"
#include "door_caller.h"
#include "door_play.h"
#include "renderer.h"
#include "screen_reading.h"
#include "signal_delivery.h"
#include "time_scale.h"
#include "virtual_run.h"

namespace {

using console::KeyPress;
using console::Screen;
using testing_support::CourierRun;
using testing_support::DoorCaller;
using testing_support::DoorConnection;
using testing_support::DoorRun;
using testing_support::DoorSys;
using testing_support::kByteFF;
using testing_support::kCrNul;
using testing_support::Key;
using testing_support::kTimeUpRow;
using testing_support::LastRow;
using testing_support::LitviewRun;
using testing_support::PlayTheCaller;
using testing_support::Program;
using testing_support::SameCells;
using testing_support::ScriptedDevice;
using testing_support::SeeEachPicture;
using testing_support::ShowsOnBbsTerminal;
using testing_support::Step;
using testing_support::TempFolder;
using testing_support::Text;
using testing_support::VirtualScreen;
using namespace std::chrono_literals;

// How the door is connected and what it is told of telnet: the caller's own
// connection handed down, with and without the door's offers; standard I/O
// started straight on the caller's telnet (socat); the stand-in board's
// pseudo-terminal and its socket server, each as the board's door entry
// would start it.
struct Mode {
  const char* name;
  DoorConnection connection;
  std::vector<std::string> options;
  bool greeting;               // the door offers character mode itself
  tcflag_t ptyInputFlags = 0;  // set on the board's pseudo-terminal besides its line mode
};

// Every input flag that changes what a key sends: a board that leaves them
// set would have 0xFF doubled (PARMRK), letters folded to lower case
// (IUCLC), 0x82 stripped to 7 bits, Enter mapped, Ctrl-S and Ctrl-Q taken.
constexpr tcflag_t kEveryInputTranslation = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                            ICRNL | IUCLC | IXON | IXANY | IXOFF | IMAXBEL | INPCK;

const Mode kModes[] = {
    {"Socket", DoorConnection::kSocket, {}, false},
    {"SocketTelnetOn", DoorConnection::kSocket, {"--telnet=on"}, true},
    {"StandardIoTelnetOn", DoorConnection::kStandardIo, {"--telnet=on"}, true},
    {"BoardPty", DoorConnection::kBoardPty, {}, false},
    {"BoardPtyEveryInputFlag", DoorConnection::kBoardPty, {}, false, kEveryInputTranslation},
    {"BoardSocket", DoorConnection::kBoardSocket, {"--telnet=off"}, false},
};

DoorRun RunOf(const char* binary, const TempFolder& node, const Mode& mode = kModes[0]) {
  DoorRun run;
  run.program = binary;
  run.workingDirectory = node.Path();
  run.connection = mode.connection;
  run.options = mode.options;
  run.ptyInputFlags = mode.ptyInputFlags;
  return run;
}

// The door's own telnet commands as the caller met them: the negotiation
// the client answered, or, through a board, the bytes of one that the
// board would have passed on as data.
void ExpectTelnetAsTheModeSays(const DoorCaller& caller, const Mode& mode) {
  const std::string greeting("\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00", 12);
  if (mode.greeting) {
    EXPECT_EQ(caller.Commands().substr(0, 12), greeting);
    return;
  }
  EXPECT_EQ(caller.Commands(), "");
  for (char verb : {'\xfa', '\xfb', '\xfc', '\xfd', '\xfe'}) {
    EXPECT_EQ(caller.Received().find(std::string{'\xff', verb}), std::string::npos)
        << "the door negotiated";
  }
}

const Program kAppgen{QOR_APPGEN_BINARY, console::BreakBehaviour::kEndAtNextKey,
                      testing_support::AppgenBody};
const Program kLitview{QOR_LITVIEW_BINARY, console::BreakBehaviour::kCaretAtNextOperation,
                       testing_support::LitviewBody};

class DoorE2e : public ::testing::TestWithParam<Mode> {};

TEST_P(DoorE2e, AppgenWholeRunAsTheCallerSeesItAndTheFormByteForByte) {
  TempFolder node, expectedForm;
  DoorRun run = RunOf(kAppgen.binary, node, GetParam());
  DoorCaller caller(run);
  std::vector<Step> steps = CourierRun();
  EXPECT_EQ(PlayTheCaller(caller, kAppgen, steps, expectedForm.Path()), 0);

  VirtualScreen(kAppgen, steps, steps.size(), expectedForm.Path());
  std::string form = node.Read("qor-app.CUR");
  EXPECT_EQ(form, expectedForm.Read("qor-app.CUR"));
  EXPECT_NE(form.find("Caf\x82\r\n"), std::string::npos);
  EXPECT_NE(form.find(kByteFF + "b4\r\n"), std::string::npos);
  ExpectTelnetAsTheModeSays(caller, GetParam());
  if (GetParam().connection == DoorConnection::kBoardPty) {
    EXPECT_TRUE(caller.PtySettingsAsBefore());
  }
  EXPECT_EQ(caller.ErrorOutput(), "");
}

TEST_P(DoorE2e, LitviewPieceAndCreditsAsTheCallerSeesThem) {
  TempFolder node;
  DoorRun run = RunOf(kLitview.binary, node, GetParam());
  DoorCaller caller(run);
  EXPECT_EQ(PlayTheCaller(caller, kLitview, LitviewRun(), node.Path()), 0);
  ExpectTelnetAsTheModeSays(caller, GetParam());
  if (GetParam().connection == DoorConnection::kBoardPty) {
    EXPECT_TRUE(caller.PtySettingsAsBefore());
  }
  EXPECT_EQ(caller.ErrorOutput(), "");
}

// A caller who hangs up in the middle of an answer ends the run at once
// with exit status 1, on a pseudo-terminal killed by SIGHUP (whether the
// kernel's SIGHUP is heard or the board ignores it); the board's SIGTERM or
// SIGHUP ends it by that signal. Either way the form created at the choice
// of kind is closed empty and the board's connection is left as it was.
TEST_P(DoorE2e, AnEndInTheMiddleOfAnAnswerLeavesTheFormEmpty) {
  const int hangUpStatus = GetParam().connection == DoorConnection::kBoardPty ? 128 + SIGHUP : 1;
  struct Case {
    const char* what;
    int signalNumber;  // 0: the caller hangs up
    int status;
    std::vector<int> ignored;  // by the board, for the door
  } cases[] = {
      {"hang-up", 0, hangUpStatus, {}},
      {"hang-up with SIGHUP ignored", 0, hangUpStatus, {SIGHUP}},
      {"SIGTERM", SIGTERM, 128 + SIGTERM, {}},
      {"SIGHUP", SIGHUP, 128 + SIGHUP, {}},
  };
  std::vector<Step> steps = {
      Key(' '),
      {kCrNul, {testing_support::kEnter}},
      {"hal",
       {testing_support::Char('h'), testing_support::Char('a'), testing_support::Char('l')}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder node, virtualNode;
    DoorRun run = RunOf(kAppgen.binary, node, GetParam());
    run.ignoredSignals = c.ignored;
    DoorCaller caller(run);
    for (std::size_t count = 0; count <= steps.size(); ++count) {
      Screen expected = VirtualScreen(kAppgen, steps, count, virtualNode.Path());
      ASSERT_TRUE(caller.WaitUntil([&] { return bool(SameCells(caller, expected)); }))
          << SameCells(caller, expected).message();
      if (count < steps.size()) caller.Type(steps[count].bytes);
    }
    auto start = std::chrono::steady_clock::now();
    if (c.signalNumber == 0) {
      caller.HangUp();
    } else {
      caller.Signal(c.signalNumber);
    }
    EXPECT_EQ(caller.WaitExit(2s), c.status);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(node.Read("qor-app.art"), "");
    if (GetParam().connection == DoorConnection::kBoardPty && c.signalNumber != 0) {
      EXPECT_TRUE(caller.PtySettingsAsBefore());
    }
    if (caller.BoardEnd() >= 0) {
      EXPECT_EQ(fcntl(caller.BoardEnd(), F_GETFL) & O_NONBLOCK, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Connections, DoorE2e, ::testing::ValuesIn(kModes),
                         [](const auto& instance) { return instance.param.name; });

// Every signal that ends a process, can be caught and means nothing to a
// door (a fault's, or one from the board): the connection's file status
// flags and the pseudo-terminal's settings are put back before the door
// ends, killed by that signal.
TEST(DoorSignals, EveryOtherEndingSignalPutsTheConnectionBackAndEndsTheDoorByIt) {
  const std::vector<int> signals = {SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGSEGV,
                                    SIGSYS,  SIGUSR1, SIGUSR2, SIGSTKFLT, SIGXCPU, SIGVTALRM,
                                    SIGPROF, SIGIO,   SIGPWR,  SIGRTMIN,  SIGRTMAX};
  for (const Mode& mode : {kModes[0], kModes[3]}) {
    for (int signalNumber : signals) {
      if (!testing_support::SignalCanBeSent(signalNumber)) continue;
      SCOPED_TRACE(std::string(mode.name) + ", " + strsignal(signalNumber));
      TempFolder node;
      DoorCaller caller(RunOf(kLitview.binary, node, mode));
      Screen menu = VirtualScreen(kLitview, {}, 0, node.Path());
      ASSERT_TRUE(caller.WaitUntil([&] { return bool(SameCells(caller, menu)); }));
      caller.Signal(signalNumber);
      EXPECT_EQ(caller.WaitExit(), 128 + signalNumber);
      if (mode.connection == DoorConnection::kBoardPty) {
        EXPECT_TRUE(caller.PtySettingsAsBefore());
      } else {
        EXPECT_EQ(fcntl(caller.BoardEnd(), F_GETFL) & O_NONBLOCK, 0);
      }
    }
  }
}

// With no minutes left the first wait ends the program as a break does;
// the caller reads one line below the last picture, which has moved up a
// row as on a terminal of 25 rows. (litview looks for a break before its
// first write, so its last picture is empty.)
TEST(DoorTimeLimit, NoMinutesLeftEndsAtTheFirstWaitWithALineBelowThePicture) {
  for (const Program* program : {&kAppgen, &kLitview}) {
    SCOPED_TRACE(program->binary);
    TempFolder node, virtualNode;
    DoorRun run = RunOf(program->binary, node);
    run.minutesLeft = 0;
    DoorCaller caller(run);
    // The line stays until the caller's key, well within its pause.
    EXPECT_TRUE(caller.WaitUntil([&] { return LastRow(caller) == kTimeUpRow; }))
        << caller.ScreenText();
    caller.Type("x");
    EXPECT_EQ(caller.WaitExit(1500ms),
              program == &kAppgen ? 0 : console::Console::kBreakExitStatus);
    // The program ends at its first look for a key, whatever it drew
    // before that.
    ScriptedDevice device;
    console::Console console(device, program->breakBehaviour);
    try {
      program->body(console, virtualNode.Path());
    } catch (const testing_support::ScriptExhausted&) {
    }
    console.Finish();
    const Screen& last = device.lastPresented;
    for (int row = 1; row < Screen::kRows && program == &kAppgen; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) {
        ASSERT_TRUE(ShowsOnBbsTerminal(caller.CellAt(row, column), last.At(row + 1, column)))
            << "row " << row << " column " << column << "\n"
            << caller.ScreenText() << testing_support::DescribeRow(last, row + 1);
      }
    }
    EXPECT_EQ(LastRow(caller), kTimeUpRow);
  }
}

// With a one-minute limit and no key, on the board's pseudo-terminal, both
// programs end as at the time limit, with the line below the picture; it
// stays its 3 seconds with no key to end it early.
TEST(DoorIdleLimit, AMinuteWithoutAKeyEndsTheDoorAfterItsLine) {
  const std::string idleRow = "You have been idle too long." + std::string(52, ' ');
  struct Door {
    const Program* program;
    TempFolder node;
    std::unique_ptr<DoorCaller> caller;
  } doors[] = {{&kAppgen, {}, nullptr}, {&kLitview, {}, nullptr}};
  for (Door& door : doors) {
    DoorRun run = RunOf(door.program->binary, door.node, kModes[3]);
    run.options = {"--idle-limit=1"};
    door.caller = std::make_unique<DoorCaller>(run);
  }
  for (Door& door : doors) {
    SCOPED_TRACE(door.program->binary);
    EXPECT_TRUE(door.caller->WaitUntil([&] { return LastRow(*door.caller) == idleRow; }, 90s))
        << door.caller->ScreenText();
  }
  for (Door& door : doors) {
    EXPECT_EQ(door.caller->WaitExit(testing_support::Unscaled(500ms)), std::nullopt)
        << "the line's pause was cut short";
  }
  for (Door& door : doors) {
    EXPECT_EQ(door.caller->WaitExit(10s),
              door.program == &kAppgen ? 0 : console::Console::kBreakExitStatus);
    EXPECT_TRUE(door.caller->PtySettingsAsBefore());
  }
}

// A flood of keys at each kind of wait, over the caller's socket and over
// the board's pseudo-terminal: the door lets no more wait than its queue
// holds and the rest stays in the connection, so its peak memory is that
// of a normal run; a hang-up after the flood still ends it at once.
// 100 MB in a release build (about 6 s a case); the sanitizer build,
// several times slower a key, floods less (see testing/CMakeLists.txt).
constexpr std::size_t kFloodBytes = std::size_t{QOR_DOOR_FLOOD_MB} << 20;

// The door's peak memory in KiB at the wait `steps` lead to, with `flood`
// bytes typed there (a few keys when 0) before the caller hangs up.
long PeakKilobytesAtWait(const Program& program, DoorConnection connection,
                         const std::vector<Step>& steps, std::size_t flood) {
  TempFolder node, virtualNode;
  DoorRun run = RunOf(program.binary, node);
  run.connection = connection;
  DoorCaller caller(run);
  for (std::size_t count = 0; count <= steps.size(); ++count) {
    Screen expected = VirtualScreen(program, steps, count, virtualNode.Path());
    EXPECT_TRUE(caller.WaitUntil([&] { return bool(SameCells(caller, expected)); }))
        << SameCells(caller, expected).message();
    if (count < steps.size()) caller.Type(steps[count].bytes);
  }
  const std::string chunk(64 * 1024, 'x');
  if (flood > 0) {
    caller.Flood(chunk, flood / chunk.size());
  } else {
    caller.Type("xyz");
  }
  // Once the door has taken the last of it.
  caller.WaitUntil([] { return false; }, 100ms);
  long peak = caller.PeakKilobytes();
  caller.HangUp();
  std::optional<int> status = caller.WaitExit(3s);
  EXPECT_TRUE(status == 1 || status == 128 + SIGHUP) << "ended with " << status.value_or(-1);
  return peak;
}

struct FloodWait {
  const char* name;
  const Program* program;
  std::vector<Step> steps;
  DoorConnection connection;
};

const FloodWait kFloodWaits[] = {
    {"MenuOnASocket", &kAppgen, {Key(' ')}, DoorConnection::kSocket},
    {"AnswerFieldOnASocket",
     &kAppgen,
     {Key(' '), {kCrNul, {testing_support::kEnter}}},
     DoorConnection::kSocket},
    {"LitviewPromptOnASocket", &kLitview, {}, DoorConnection::kSocket},
    {"MenuOnTheBoardsPty", &kAppgen, {Key(' ')}, DoorConnection::kBoardPty},
    {"AnswerFieldOnTheBoardsPty",
     &kAppgen,
     {Key(' '), {kCrNul, {testing_support::kEnter}}},
     DoorConnection::kBoardPty},
    {"LitviewPromptOnTheBoardsPty", &kLitview, {}, DoorConnection::kBoardPty},
};

class DoorFlood : public ::testing::TestWithParam<FloodWait> {};

TEST_P(DoorFlood, KeepsMemoryAsInANormalRunAndAHangUpStillEndsIt) {
  const FloodWait& wait = GetParam();
  long normal = PeakKilobytesAtWait(*wait.program, wait.connection, wait.steps, 0);
  long flooded = PeakKilobytesAtWait(*wait.program, wait.connection, wait.steps, kFloodBytes);
  ASSERT_GT(normal, 0);
  // AddressSanitizer keeps freed blocks in quarantine (256 MB by default).
  if (QOR_DOOR_FLOOD_MEMORY_CHECKED) {
    EXPECT_LE(flooded, normal + 256) << "normal run " << normal << " KiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, DoorFlood, ::testing::ValuesIn(kFloodWaits),
                         [](const auto& instance) { return instance.param.name; });

// The board recipes of docs/doors.md and the README's socat example, each
// read from the page and run as it stands there, with only the program's
// installed path, the folders and the port put in for the test's own.
std::string SourceFile(const std::string& name) {
  std::ifstream file(std::string(QOR_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The lines of the first fenced block after the first line that starts
// with `marker`.
std::string CodeBlockAfter(const std::string& page, const std::string& marker) {
  std::size_t at = page.find("\n" + marker);
  if (at == std::string::npos) throw std::runtime_error("no '" + marker + "' on the page");
  std::size_t open = page.find("\n```", at);
  std::size_t start = page.find('\n', open + 1) + 1;
  std::size_t close = page.find("\n```", start - 1);
  if (open == std::string::npos || close == std::string::npos) {
    throw std::runtime_error("no code block after '" + marker + "'");
  }
  return page.substr(start, close + 1 - start);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first));
}

// A board entry's `key: value`, and the strings of its `args: [ ... ]`,
// one a line as JSON strings.
std::string EntryValue(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    std::string field = Trimmed(line);
    if (field.starts_with(key + ":")) return Trimmed(field.substr(key.size() + 1));
  }
  throw std::runtime_error("no " + key + " in the entry");
}

std::vector<std::string> EntryArguments(const std::string& entry) {
  std::vector<std::string> arguments;
  std::istringstream lines(entry);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    std::string field = Trimmed(line);
    if (field == "args: [") {
      inside = true;
    } else if (inside && field == "]") {
      return arguments;
    } else if (inside) {
      std::string argument;
      for (std::size_t i = 1; i + 1 < field.size(); ++i) {
        if (field[i] == '\\') ++i;
        argument += field[i];
      }
      arguments.push_back(argument);
    }
  }
  throw std::runtime_error("no args list in the entry");
}

constexpr const char* kInstalledAppgen = "/usr/local/bin/appgen";

struct Recipe {
  const char* name;
  // The board's door entry for the caller in `run`, the board working in
  // `root`, as the recipe sets it up.
  void (*setUp)(DoorRun& run, const std::string& root);
};

// The entry run by the board without a shell, on standard I/O: the board
// starts in its own folder and passes the drop file's folder and path.
void CommandWithoutAShell(DoorRun& run, const std::string& root) {
  std::string entry =
      CodeBlockAfter(SourceFile("docs/doors.md"), "## A board that runs a command without a shell");
  ASSERT_EQ(EntryValue(entry, "io"), "stdio");
  ASSERT_EQ(EntryValue(entry, "dropFileType"), "DOOR");
  run.entry = {EntryValue(entry, "cmd")};
  for (const std::string& argument : EntryArguments(entry)) {
    run.entry.push_back(Replaced(argument, kInstalledAppgen, run.program));
  }
  run.writtenAs = "DOOR.SYS";
  run.dropFileText = DoorSys(30);
  run.startDirectory = root;
}

// The two-line wrapper, given the node number by a board that starts it
// in the door's own folder.
void WrapperGivenTheNode(DoorRun& run, const std::string& root) {
  std::string script =
      CodeBlockAfter(SourceFile("docs/doors.md"), "## A board that passes only the node number");
  script = Replaced(Replaced(script, "/bbs", root), kInstalledAppgen, run.program);
  std::filesystem::create_directories(root + "/doors");
  std::string wrapper = root + "/doors/appgen-door";
  std::ofstream(wrapper) << script;
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  run.node = 3;
  run.workingDirectory = root + "/node3";
  std::filesystem::create_directories(run.workingDirectory);
  run.writtenAs = "DOOR.SYS";
  run.dropFileText = DoorSys(30);
  run.entry = {wrapper, "{node}"};
  run.startDirectory = root + "/doors";
}

const Recipe kRecipes[] = {
    {"CommandWithoutAShell", CommandWithoutAShell},
    {"WrapperGivenTheNode", WrapperGivenTheNode},
};

class DoorRecipe : public ::testing::TestWithParam<Recipe> {};

// A whole Courier run through the board's entry on its pseudo-terminal: the
// form lands in the node's folder and nowhere else.
TEST_P(DoorRecipe, AWholeRunOnTheStandInBoardLeavesTheFormInTheNodesFolder) {
  TempFolder root, expectedForm;
  std::string node = root.Path() + "/node";
  std::filesystem::create_directories(node);
  DoorRun run;
  run.program = kAppgen.binary;
  run.connection = DoorConnection::kBoardPty;
  run.workingDirectory = node;
  GetParam().setUp(run, root.Path());
  if (::testing::Test::HasFatalFailure()) return;
  DoorCaller caller(run);
  std::vector<Step> steps = CourierRun();
  EXPECT_EQ(PlayTheCaller(caller, kAppgen, steps, expectedForm.Path()), 0) << caller.ErrorOutput();
  VirtualScreen(kAppgen, steps, steps.size(), expectedForm.Path());
  std::ifstream form(run.workingDirectory + "/qor-app.CUR", std::ios::binary);
  std::stringstream text;
  text << form.rdbuf();
  EXPECT_EQ(text.str(), expectedForm.Read("qor-app.CUR"));
  EXPECT_FALSE(std::filesystem::exists(run.startDirectory + "/qor-app.CUR"));
  EXPECT_TRUE(caller.PtySettingsAsBefore());
}

INSTANTIATE_TEST_SUITE_P(Boards, DoorRecipe, ::testing::ValuesIn(kRecipes),
                         [](const auto& instance) { return instance.param.name; });

// The README's lines as they stand: socat hands the caller's telnet
// connection to the door on standard I/O, the drop file from its printf.
TEST(DoorReadmeExample, SocatStandsInForTheBoard) {
  TempFolder node, expectedForm;
  std::string lines =
      CodeBlockAfter(SourceFile("README.md"), "To try a door locally, let `socat` stand in");
  lines = Replaced(lines, "$qor/build/programs/appgen/appgen", kAppgen.binary);
  lines = Replaced(Replaced(lines, "/tmp/node1", node.Path()), "2323", "{port}");
  DoorRun run;
  run.program = kAppgen.binary;
  run.connection = DoorConnection::kLoopbackListener;
  run.workingDirectory = node.Path();
  run.writtenAs = "";
  run.entry = {"/bin/sh", "-c", lines};
  DoorCaller caller(run);
  std::vector<Step> steps = CourierRun();
  EXPECT_TRUE(SeeEachPicture(caller, kAppgen, steps, expectedForm.Path())) << caller.ErrorOutput();
  ExpectTelnetAsTheModeSays(caller, kModes[1]);
  VirtualScreen(kAppgen, steps, steps.size(), expectedForm.Path());
  // The form is closed once the door has ended, after its last picture.
  EXPECT_TRUE(caller.WaitUntil(
      [&] { return node.Read("qor-app.CUR") == expectedForm.Read("qor-app.CUR"); }));
}

TEST(DoorRefusal, ADropFileOrConnectionThatCannotBeUsedGivesOneLineAndStatus2) {
  auto lines = [](const std::string& commType, const std::string& handle,
                  const std::string& emulation) {
    return commType + "\r\n" + handle + "\r\n0\r\nB\r\n1\r\nR\r\nA\r\n1\r\n9\r\n" + emulation +
           "\r\n1\r\n";
  };
  const std::string handle = std::to_string(testing_support::kDoorHandle);
  struct Case {
    std::string dropFileName;
    std::optional<std::string> text;
    std::string error;
    std::string toCaller;
  } cases[] = {
      {"nodoor.sys", std::nullopt,
       "appgen: nodoor.sys: cannot be read: No such file or directory\n", ""},
      {"door32.sys", lines("2", handle, "0"),
       "appgen: door32.sys: line 10 (emulation): 0 is not ANSI (1); this door needs an ANSI "
       "terminal\n",
       "Sorry, this door needs an ANSI terminal.\r\n"},
      {"door32.sys", lines("2", "0", "1"),
       "appgen: door32.sys: line 2 (comm handle): descriptor 0 is not a socket\n", ""},
      {"door32.sys", lines("2", "9", "1"),
       "appgen: door32.sys: line 2 (comm handle): descriptor 9 is not open\n", ""},
      {"door32.sys", lines("1", "1", "1"),
       "appgen: door32.sys: line 1 (comm type): 1 (serial) is not supported; a door runs on a "
       "telnet socket (2) or on standard input and output (0)\n",
       ""},
      {"door32.sys", "2\r\n" + handle + "\r\n",
       "appgen: door32.sys: has 2 lines; a DOOR32.SYS drop file has 11\n", ""},
      // Names with control bytes stay one inert line.
      {"door\n32.sys", std::nullopt,
       "appgen: door\\n32.sys: cannot be read: No such file or directory\n", ""},
      {"\x1b[2J\x1b[31mdoor.sys", std::nullopt,
       "appgen: \\x1b[2J\\x1b[31mdoor.sys: cannot be read: No such file or directory\n", ""},
      // So do names that are not well-formed UTF-8 (an overlong LF, a
      // surrogate, a code point past U+10FFFF); an é stays as it is.
      {"\xe0\x80\x8a\xed\xa0\x80\xf4\x90\x80\x80\xc3\xa9.sys", std::nullopt,
       "appgen: \\xe0\\x80\\x8a\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80\xc3\xa9.sys: cannot be read: No "
       "such file or directory\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    TempFolder node;
    DoorRun run = RunOf(kAppgen.binary, node);
    run.dropFileName = c.dropFileName;
    run.dropFileText = c.text;
    DoorCaller caller(run);
    EXPECT_EQ(caller.WaitExit(), 2);
    EXPECT_EQ(caller.ErrorOutput(), c.error);
    EXPECT_EQ(caller.Received(), c.toCaller);
    EXPECT_FALSE(node.Has("qor-app.art"));
  }
}

}  // namespace
