// Both programs' command lines, good and bad.
#include "options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using console::BlinkChoice;
using console::ColourChoice;
using console::ProgramOptions;

// Puts a program name in front as argv[0], so the cases list only what follows it. The vector is
// taken by value, so the insertion leaves the case tables untouched. The array has no closing null
// pointer; the count alone bounds it.
console::CommandLine Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "appgen");
  return console::ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

ProgramOptions Options(bool cp437, BlinkChoice blink, ColourChoice colours) {
  ProgramOptions options;
  options.profile = {cp437, blink, colours};
  return options;
}

// No idle minutes means the option was not given, which is distinct from an explicit 0:
// "--idle-limit=0" must come out as a set value of 0.
ProgramOptions Door(const char* dropFile, std::optional<int> idleMinutes = std::nullopt) {
  ProgramOptions options;
  options.doorFile = dropFile;
  options.idleMinutes = idleMinutes;
  return options;
}

TEST(OptionsTest, GoodCommandLines) {
  ProgramOptions help;
  help.help = true;
  ProgramOptions version;
  version.version = true;
  struct Case {
    std::vector<const char*> arguments;
    ProgramOptions want;
  };
  // A repeated option takes its last value, so going back to auto must equal the defaults again.
  // "--door" takes the next argument whatever it looks like, so "--help" after it is a file name
  // and no request for help.
  const Case cases[] = {
      {{}, ProgramOptions{}},
      {{"--help"}, help},
      {{"--version"}, version},
      {{"--cp437"}, Options(true, BlinkChoice::kAuto, ColourChoice::kAuto)},
      {{"--blink=soft"}, Options(false, BlinkChoice::kSoftware, ColourChoice::kAuto)},
      {{"--blink=terminal"}, Options(false, BlinkChoice::kTerminal, ColourChoice::kAuto)},
      {{"--blink=soft", "--blink=auto"}, ProgramOptions{}},
      {{"--colours=16"}, Options(false, BlinkChoice::kAuto, ColourChoice::k16)},
      {{"--colours=24bit"}, Options(false, BlinkChoice::kAuto, ColourChoice::k24Bit)},
      {{"--colors=24bit", "--colours=auto"}, ProgramOptions{}},
      {{"--cp437", "--colours=16", "--blink=soft"},
       Options(true, BlinkChoice::kSoftware, ColourChoice::k16)},
      {{"--door", "/bbs/node1/door32.sys"}, Door("/bbs/node1/door32.sys")},
      {{"--door=door32.sys"}, Door("door32.sys")},
      {{"--door", "--help"}, Door("--help")},
      {{"--door", "a", "--door", "b"}, Door("b")},
      {{"--door=d", "--idle-limit=0"}, Door("d", 0)},
      {{"--idle-limit=1440", "--door", "d"}, Door("d", 1440)},
      {{"--door=d", "--idle-limit=07", "--idle-limit=5"}, Door("d", 5)},
  };
  for (const Case& c : cases) {
    console::CommandLine line = Parse(c.arguments);
    // front() on an empty vector is undefined, hence the test for the case without arguments.
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.options, c.want);
  }
}

TEST(OptionsTest, BadCommandLinesNameTheirFault) {
  struct Case {
    std::vector<const char*> arguments;
    // Only a part of the message, so a case can leave out wording that does not matter to it.
    const char* inError;
  };
  // A missing value ("--blink") and an empty one ("--blink=") are separate faults. The first case
  // table accepts 1440 minutes and this one refuses 1441, which pins the upper edge; 99999999999
  // is more than a 32-bit int holds. Since "--idle-limit" may come before "--door", whether a door
  // is there can only be settled once every argument is read.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-h"}, "unknown option '-h'"},
      {{"file.txt"}, "unexpected argument 'file.txt'"},
      {{"--help", "extra"}, "unexpected argument 'extra'"},
      {{"--blink"}, "'--blink' needs a value"},
      {{"--blink="}, "unknown blink in '--blink='"},
      {{"--blink=on"}, "unknown blink in '--blink=on'"},
      {{"--colours"}, "'--colours' needs a value"},
      {{"--colours=256"}, "unknown colours in '--colours=256'"},
      {{"--colours=24BIT"}, "unknown colours"},
      {{"--cp437=yes"}, "'--cp437' takes no value"},
      {{"--help=all"}, "'--help' takes no value"},
      {{"--cp437", "--colours=24bit"}, "cannot go with --colours=24bit"},
      {{"--door"}, "'--door' needs a value"},
      {{"--door="}, "'--door' needs a drop file"},
      {{"--door", ""}, "'--door' needs a drop file"},
      {{"--door=d", "--idle-limit"}, "'--idle-limit' needs a value"},
      {{"--door=d", "--idle-limit="}, "unknown minutes in '--idle-limit=' (0 to 1440)"},
      {{"--door=d", "--idle-limit=1441"}, "unknown minutes in '--idle-limit=1441'"},
      {{"--door=d", "--idle-limit=-1"}, "unknown minutes in '--idle-limit=-1'"},
      {{"--door=d", "--idle-limit=5m"}, "unknown minutes in '--idle-limit=5m'"},
      {{"--door=d", "--idle-limit=99999999999"}, "unknown minutes"},
      {{"--idle-limit=5"}, "--idle-limit is a door's; it needs --door"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inError);
    console::CommandLine line = Parse(c.arguments);
    EXPECT_NE(line.error.find(c.inError), std::string::npos) << line.error;
  }
}

TEST(OptionsTest, HelpListsEveryOption) {
  std::string_view help = console::OptionsHelp();
  // The spellings are matched exactly, values included, while their order and the text around them
  // are free. Rewording an option in the help means changing it here too.
  for (const char* option :
       {"--colours=auto|16|24bit", "--blink=auto|terminal|soft", "--cp437", "--door FILE",
        "--telnet=auto|on|off", "--idle-limit=MINUTES", "--help", "--version"}) {
    EXPECT_NE(help.find(option), std::string_view::npos) << option;
  }
}

}  // namespace
