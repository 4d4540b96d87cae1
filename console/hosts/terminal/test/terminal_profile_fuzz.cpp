// The output profile from any environment: the first input byte holds the
// command line's choices, the second the capabilities (used when its top
// bit is set; otherwise terminfo's entry for TERM is looked up), and the
// rest are the variables that tell terminals apart, one a line, in the
// order of TerminalEnvironment. Whatever they say, the choices made on the
// command line stand, and what the profile claims of the terminal is only
// what terminfo (or the caller) said.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "profile.h"
#include "terminfo.h"

namespace {

using console::BlinkChoice;
using console::BlinkMode;
using console::Capabilities;
using console::ColourChoice;
using console::ColourMode;
using console::Encoding;
using console::OutputProfile;
using console::ProfileOptions;
using console::TerminalEnvironment;

void Require(bool holds) {
  if (!holds) std::abort();
}

bool operator==(const Capabilities& a, const Capabilities& b) {
  return a.bce == b.bce && a.ech == b.ech && a.el == b.el && a.rep == b.rep && a.blink == b.blink;
}

Capabilities CapabilitiesOf(std::uint8_t bits) {
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

ProfileOptions OptionsOf(std::uint8_t bits) {
  ProfileOptions options;
  options.cp437 = bits & 1;
  options.blink = static_cast<BlinkChoice>(((bits >> 1) & 3) % 3);
  options.colours = static_cast<ColourChoice>(((bits >> 3) & 3) % 3);
  return options;
}

TerminalEnvironment EnvironmentOf(std::string_view lines) {
  TerminalEnvironment environment;
  std::string_view* fields[] = {
      &environment.term,         &environment.colorTerm,         &environment.sty,
      &environment.xtermVersion, &environment.kittyWindowId,     &environment.alacrittySocket,
      &environment.alacrittyLog, &environment.alacrittyWindowId, &environment.mlterm};
  for (std::string_view* field : fields) {
    std::size_t newline = lines.find('\n');
    *field = lines.substr(0, newline);
    if (newline == std::string_view::npos) break;
    lines.remove_prefix(newline + 1);
  }
  return environment;
}

// terminfo's answer for a name never depends on which names were looked
// up before it: each answer is kept (a few hundred at most) and checked
// when the name comes again.
Capabilities LookedUp(std::string_view term) {
  static std::map<std::string, Capabilities, std::less<>> answers;
  constexpr std::size_t kMostKept = 256;
  Capabilities capabilities = console::TerminfoCapabilities(term);
  if (term.empty()) Require(capabilities == Capabilities{});
  auto known = answers.find(term);
  if (known != answers.end()) {
    Require(known->second == capabilities);
  } else {
    if (answers.size() == kMostKept) answers.clear();
    answers.emplace(term, capabilities);
  }
  return capabilities;
}

void CheckProfile(const OutputProfile& profile, const TerminalEnvironment& environment,
                  const Capabilities& capabilities, const ProfileOptions& options) {
  Require(profile.capabilities == capabilities);
  Require((profile.encoding == Encoding::kCp437) == options.cp437);
  // A code page 437 terminal takes the 16 BBS colours; otherwise 24-bit
  // colour only when asked for or announced in COLORTERM.
  if (options.cp437 || options.colours == ColourChoice::k16) {
    Require(profile.colourMode == ColourMode::kAnsi16);
  } else if (options.colours == ColourChoice::k24Bit) {
    Require(profile.colourMode == ColourMode::kTrueColour);
  } else if (profile.colourMode == ColourMode::kTrueColour) {
    Require(environment.colorTerm == "truecolor" || environment.colorTerm == "24bit");
  }
  if (options.blink == BlinkChoice::kTerminal) Require(profile.blink == BlinkMode::kTerminal);
  if (options.blink == BlinkChoice::kSoftware) Require(profile.blink == BlinkMode::kSoftware);
  // SGR 5 only to a terminal whose entry says it blinks.
  if (options.blink == BlinkChoice::kAuto && !capabilities.blink) {
    Require(profile.blink == BlinkMode::kSoftware);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Missing leading bytes count as 0.
  const std::uint8_t choices = size > 0 ? data[0] : 0;
  const std::uint8_t capabilityBits = size > 1 ? data[1] : 0;
  const std::size_t skipped = std::min<std::size_t>(size, 2);
  const ProfileOptions options = OptionsOf(choices);
  const TerminalEnvironment environment = EnvironmentOf(
      std::string_view(reinterpret_cast<const char*>(data + skipped), size - skipped));
  const bool given = capabilityBits & 0x80;
  const Capabilities capabilities =
      given ? CapabilitiesOf(capabilityBits) : LookedUp(environment.term);
  OutputProfile profile = console::ChooseProfile(environment, capabilities, options);
  CheckProfile(profile, environment, capabilities, options);
  return 0;
}
