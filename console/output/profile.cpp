#include "profile.h"

namespace console {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// GNU screen drops 24-bit SGR instead of passing it on, while it passes the
// outer terminal's COLORTERM through to its windows. It always names its
// session in STY; an empty STY is nobody's, and a TERM of screen without a
// session is another multiplexer (tmux can be set up so).
bool InsideGnuScreen(const TerminalEnvironment& environment) {
  return !environment.sty.empty() && StartsWith(environment.term, "screen");
}

// Terminals whose terminfo entry claims blink but that show SGR 5 as steady
// text (xterm, kitty, alacritty, mlterm) or as a bright background, which
// changes the picture (rxvt). Each is known by what it puts in the
// environment, since several of them call themselves xterm in TERM.
bool KnownNotToBlink(const TerminalEnvironment& environment) {
  const TerminalEnvironment& e = environment;
  bool xterm = !e.xtermVersion.empty();
  bool rxvt = StartsWith(e.term, "rxvt") || StartsWith(e.colorTerm, "rxvt");
  bool kitty = e.term == "xterm-kitty" || !e.kittyWindowId.empty();
  bool alacritty = StartsWith(e.term, "alacritty") || !e.alacrittySocket.empty() ||
                   !e.alacrittyLog.empty() || !e.alacrittyWindowId.empty();
  bool mlterm = StartsWith(e.term, "mlterm") || !e.mlterm.empty();
  return xterm || rxvt || kitty || alacritty || mlterm;
}

ColourMode ChooseColourMode(const TerminalEnvironment& environment, const ProfileOptions& options) {
  // A code page 437 terminal takes the 16 colours in their BBS form only.
  if (options.cp437) return ColourMode::kAnsi16;
  switch (options.colours) {
    case ColourChoice::k16:
      return ColourMode::kAnsi16;
    case ColourChoice::k24Bit:
      return ColourMode::kTrueColour;
    case ColourChoice::kAuto:
      break;
  }
  if (InsideGnuScreen(environment)) return ColourMode::kAnsi16;
  bool trueColour = environment.colorTerm == "truecolor" || environment.colorTerm == "24bit";
  return trueColour ? ColourMode::kTrueColour : ColourMode::kAnsi16;
}

BlinkMode ChooseBlink(const TerminalEnvironment& environment, const Capabilities& capabilities,
                      const ProfileOptions& options) {
  switch (options.blink) {
    case BlinkChoice::kTerminal:
      return BlinkMode::kTerminal;
    case BlinkChoice::kSoftware:
      return BlinkMode::kSoftware;
    case BlinkChoice::kAuto:
      break;
  }
  bool soft = !capabilities.blink || KnownNotToBlink(environment);
  return soft ? BlinkMode::kSoftware : BlinkMode::kTerminal;
}

}  // namespace

OutputProfile ChooseProfile(const TerminalEnvironment& environment,
                            const Capabilities& capabilities, const ProfileOptions& options) {
  OutputProfile profile;
  profile.encoding = options.cp437 ? Encoding::kCp437 : Encoding::kUtf8;
  profile.colourMode = ChooseColourMode(environment, options);
  profile.blink = ChooseBlink(environment, capabilities, options);
  profile.capabilities = capabilities;
  return profile;
}

}  // namespace console
