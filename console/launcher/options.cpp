#include "options.h"

#include <optional>

#include "visible_text.h"

namespace console {
namespace {

constexpr std::string_view kHelp =
    "Options:\n"
    "  --colours=auto|16|24bit     16 ANSI colours, or the exact VGA palette as\n"
    "                              24-bit colour; auto (the default) takes 24-bit\n"
    "                              where COLORTERM is truecolor or 24bit, except\n"
    "                              inside GNU screen (also spelt --colors)\n"
    "  --blink=auto|terminal|soft  blinking text by the terminal (SGR 5), or drawn\n"
    "                              by the program; auto (the default) draws it\n"
    "                              where the terminal is known not to blink\n"
    "  --cp437                     code page 437 bytes and BBS colours, for a\n"
    "                              terminal that shows code page 437; keys are\n"
    "                              read as code page 437 too\n"
    "  --door FILE                 run as a BBS door for the caller that the drop\n"
    "                              file FILE (DOOR32.SYS, DOOR.SYS or DORINFOn.DEF)\n"
    "                              describes: on its socket, or on standard input\n"
    "                              and output, in code page 437 and BBS colours\n"
    "  --telnet=auto|on|off        a door's telnet: auto (the default) speaks none\n"
    "                              on standard I/O and only the caller's on a\n"
    "                              socket; on also offers character mode (a door\n"
    "                              started straight on the caller's connection);\n"
    "                              off sends raw bytes on a socket too\n"
    "  --idle-limit=MINUTES        a door ends after MINUTES (0 to 1440) without\n"
    "                              a key, as at the end of the caller's time;\n"
    "                              0 for no limit, 10 by default\n"
    "  --help                      show this text and exit\n"
    "  --version                   show the version and exit\n";

// "--name=value" split at the first '='; no value when there is no '='.
struct Argument {
  std::string_view name;
  std::optional<std::string_view> value;
};

Argument Split(std::string_view text) {
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {text, std::nullopt};
  return {text.substr(0, equals), text.substr(equals + 1)};
}

std::optional<ColourChoice> ColourValue(std::string_view value) {
  if (value == "auto") return ColourChoice::kAuto;
  if (value == "16") return ColourChoice::k16;
  if (value == "24bit") return ColourChoice::k24Bit;
  return std::nullopt;
}

std::optional<TelnetChoice> TelnetValue(std::string_view value) {
  if (value == "auto") return TelnetChoice::kAuto;
  if (value == "on") return TelnetChoice::kOn;
  if (value == "off") return TelnetChoice::kOff;
  return std::nullopt;
}

// A whole number of minutes, digits only, 0 to kMostIdleMinutes.
std::optional<int> MinutesValue(std::string_view value) {
  if (value.empty() || value.size() > 4) return std::nullopt;
  int minutes = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    minutes = minutes * 10 + (c - '0');
  }
  if (minutes > kMostIdleMinutes) return std::nullopt;
  return minutes;
}

std::optional<BlinkChoice> BlinkValue(std::string_view value) {
  if (value == "auto") return BlinkChoice::kAuto;
  if (value == "terminal") return BlinkChoice::kTerminal;
  if (value == "soft") return BlinkChoice::kSoftware;
  return std::nullopt;
}

// Applies one argument; an error message when it cannot be used.
std::string Apply(std::string_view text, ProgramOptions& options) {
  Argument argument = Split(text);
  std::string_view name = argument.name;
  auto quoted = [&] { return "'" + VisibleText(text) + "'"; };
  bool takesValue = name == "--colours" || name == "--colors" || name == "--blink" ||
                    name == "--door" || name == "--telnet" || name == "--idle-limit";
  if (takesValue && !argument.value) return "option " + quoted() + " needs a value";
  if (!takesValue && argument.value && name.starts_with("--")) {
    return "option '" + VisibleText(name) + "' takes no value";
  }
  if (name == "--help") {
    options.help = true;
  } else if (name == "--version") {
    options.version = true;
  } else if (name == "--cp437") {
    options.profile.cp437 = true;
  } else if (name == "--colours" || name == "--colors") {
    std::optional<ColourChoice> choice = ColourValue(*argument.value);
    if (!choice) return "unknown colours in " + quoted() + " (auto, 16 or 24bit)";
    options.profile.colours = *choice;
  } else if (name == "--door") {
    if (argument.value->empty()) return "option '--door' needs a drop file";
    options.doorFile = *argument.value;
  } else if (name == "--telnet") {
    std::optional<TelnetChoice> choice = TelnetValue(*argument.value);
    if (!choice) return "unknown telnet in " + quoted() + " (auto, on or off)";
    options.telnet = *choice;
  } else if (name == "--idle-limit") {
    std::optional<int> minutes = MinutesValue(*argument.value);
    if (!minutes) {
      return "unknown minutes in " + quoted() + " (0 to " + std::to_string(kMostIdleMinutes) + ")";
    }
    options.idleMinutes = *minutes;
  } else if (name == "--blink") {
    std::optional<BlinkChoice> choice = BlinkValue(*argument.value);
    if (!choice) return "unknown blink in " + quoted() + " (auto, terminal or soft)";
    options.profile.blink = *choice;
  } else if (name.starts_with("-")) {
    return "unknown option " + quoted();
  } else {
    return "unexpected argument " + quoted();
  }
  return {};
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int index = 1; index < argc; ++index) {
    std::string argument = argv[index];
    // The drop file may also follow as an argument of its own.
    if (argument == "--door" && index + 1 < argc) argument += "=" + std::string(argv[++index]);
    line.error = Apply(argument, line.options);
    if (!line.error.empty()) return line;
  }
  // Code page 437 terminals understand only the 16 colours in BBS form.
  if (line.options.profile.cp437 && line.options.profile.colours == ColourChoice::k24Bit) {
    line.error = "--cp437 sends 16 colours; it cannot go with --colours=24bit";
  }
  // A terminal run has nobody to lose: a limit there would only end it.
  if (line.options.idleMinutes && line.options.doorFile.empty()) {
    line.error = "--idle-limit is a door's; it needs --door";
  }
  return line;
}

std::string_view OptionsHelp() { return kHelp; }

}  // namespace console
