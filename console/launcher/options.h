#pragma once
// The command line both programs take. Every option is an addition: with
// none, a program behaves as it always has.
#include <optional>
#include <string>
#include <string_view>

#include "profile.h"

namespace console {

// Who speaks telnet with a door's caller (--telnet).
enum class TelnetChoice { kAuto, kOn, kOff };

struct ProgramOptions {
  bool help = false;
  bool version = false;
  ProfileOptions profile;
  // A drop file (DOOR32.SYS, DOOR.SYS, DORINFOn.DEF): run as a BBS door for
  // the caller it describes instead of on the terminal. Empty for a
  // terminal run.
  std::string doorFile;
  // Only a door speaks telnet; a terminal run ignores it.
  TelnetChoice telnet = TelnetChoice::kAuto;
  // A door's minutes without a key before it ends (0: no limit); nothing
  // for the door's default. Only a door has one.
  std::optional<int> idleMinutes;
  bool operator==(const ProgramOptions&) const = default;
};

struct CommandLine {
  ProgramOptions options;
  std::string error;  // empty when the command line is good
};

// The most minutes --idle-limit takes: a day.
inline constexpr int kMostIdleMinutes = 24 * 60;

// argv[0] is the program; the rest are options. A later option of the same
// kind replaces an earlier one.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The option lines of both programs' --help text.
std::string_view OptionsHelp();

// Exit status for a command line that cannot be used.
inline constexpr int kUsageStatus = 2;

}  // namespace console
