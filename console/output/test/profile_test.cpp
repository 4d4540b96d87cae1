// The output profile from the environment, the capabilities and the
// options, as a table of the terminals the programs meet.
#include "profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::BlinkChoice;
using console::BlinkMode;
using console::Capabilities;
using console::ColourChoice;
using console::ColourMode;
using console::Encoding;
using console::ProfileOptions;
using console::TerminalEnvironment;

// The braces fill Capabilities by position, so these values follow the order in which the struct
// declares its members; reordering them there would change what the rows test without a compile
// error.
constexpr Capabilities kXtermCaps{true, true, true, true, true};
// The tmux row uses this set too, so what separates it from the GNU screen rows is the environment
// and not the capabilities.
constexpr Capabilities kScreenCaps{false, false, true, false, true};
// The fifth value is the only one that is true in kScreenCaps and false here. It alone accounts
// for kSoftware in the row that uses this set.
constexpr Capabilities kNoBlinkCaps{true, true, true, false, false};
// Empty braces leave each member at its default. The rows for an unknown TERM rely on blink being
// off by default.
constexpr Capabilities kSafeSet{};

// Rows with these options expect UTF-8 and a choice made from the environment and capabilities, so
// the defaults of ProfileOptions are under test as well.
constexpr ProfileOptions kNoOptions{};
constexpr ProfileOptions kSoft{false, BlinkChoice::kSoftware, ColourChoice::kAuto};
constexpr ProfileOptions kTerminalBlink{false, BlinkChoice::kTerminal, ColourChoice::kAuto};
constexpr ProfileOptions k16{false, BlinkChoice::kAuto, ColourChoice::k16};
constexpr ProfileOptions k24{false, BlinkChoice::kAuto, ColourChoice::k24Bit};
// The colour choice stays kAuto, yet the row with COLORTERM=truecolor expects kAnsi16: the first
// flag alone must be enough to rule out 24-bit colour.
constexpr ProfileOptions kCp437{true, BlinkChoice::kAuto, ColourChoice::kAuto};

// One row of the table: the first three fields after the name are the arguments of ChooseProfile,
// the rest are what it must return. Rows are written by position, so a new field belongs at the
// end with a default, or each row has to change.
struct ProfileCase {
  const char* name;
  TerminalEnvironment environment;
  Capabilities capabilities;
  ProfileOptions options;
  ColourMode colourMode;
  BlinkMode blink;
  // Only the code page 437 rows spell this out; the others end at the blink mode and get UTF-8.
  Encoding encoding = Encoding::kUtf8;
};

// Fills in the two variables most rows differ in and leaves the rest of the environment at its
// defaults. Without a second argument COLORTERM is an empty view.
TerminalEnvironment Term(std::string_view term, std::string_view colorTerm = {}) {
  TerminalEnvironment environment;
  environment.term = term;
  environment.colorTerm = colorTerm;
  return environment;
}

// Takes the environment by value, so the change works on a copy and the result can stand directly
// inside a table row. As a template it accepts each lambda's own type.
template <typename Change>
TerminalEnvironment With(TerminalEnvironment environment, Change change) {
  // The callable must take its parameter by reference. One taking it by value would still compile,
  // but its change would be lost.
  change(environment);
  return environment;
}

std::vector<ProfileCase> Cases() {
  // Paired with a TERM of screen-256color and COLORTERM=truecolor this expects kAnsi16; the same
  // STY with xterm-256color expects kTrueColour.
  auto screen = [](TerminalEnvironment& e) { e.sty = "4242.pts-3.host"; };
  auto emptySty = [](TerminalEnvironment& e) { e.sty = ""; };
  // TERM and capabilities match the plain xterm-256color row, so this variable alone must turn
  // kTerminal into kSoftware.
  auto xterm = [](TerminalEnvironment& e) { e.xtermVersion = "XTerm(379)"; };
  auto kitty = [](TerminalEnvironment& e) { e.kittyWindowId = "1"; };
  // This and the next two variables are each set in a row of their own, under a TERM that names
  // another terminal, so any one of them has to suffice.
  auto alacrittySocket = [](TerminalEnvironment& e) { e.alacrittySocket = "/run/a.sock"; };
  auto alacrittyLog = [](TerminalEnvironment& e) { e.alacrittyLog = "/tmp/Alacritty-1.log"; };
  auto alacrittyWindow = [](TerminalEnvironment& e) { e.alacrittyWindowId = "48234499"; };
  auto mlterm = [](TerminalEnvironment& e) { e.mlterm = "3.9.2"; };
  auto vte = [](TerminalEnvironment&) {};  // VTE sets VTE_VERSION, which changes nothing
  using enum ColourMode;
  using enum BlinkMode;
  // Many rows differ from a neighbour in one input, which shows what decides. With XTERM_VERSION
  // set the blink is kSoftware, and adding --blink=terminal makes it kTerminal again, so the
  // option outranks the detection.
  return {
      // Colours.
      {"plain xterm-256color", Term("xterm-256color"), kXtermCaps, kNoOptions, kAnsi16, kTerminal},
      {"COLORTERM truecolor", Term("xterm-256color", "truecolor"), kXtermCaps, kNoOptions,
       kTrueColour, kTerminal},
      {"COLORTERM 24bit", Term("xterm-256color", "24bit"), kXtermCaps, kNoOptions, kTrueColour,
       kTerminal},
      {"COLORTERM yes is not 24-bit", Term("xterm-256color", "yes"), kXtermCaps, kNoOptions,
       kAnsi16, kTerminal},
      {"--colours=16 over COLORTERM", Term("xterm-256color", "truecolor"), kXtermCaps, k16, kAnsi16,
       kTerminal},
      {"--colours=24bit without COLORTERM", Term("xterm-256color"), kXtermCaps, k24, kTrueColour,
       kTerminal},
      {"GNU screen passes COLORTERM on", With(Term("screen-256color", "truecolor"), screen),
       kScreenCaps, kNoOptions, kAnsi16, kTerminal},
      {"plain screen TERM inside GNU screen", With(Term("screen", "24bit"), screen), kScreenCaps,
       kNoOptions, kAnsi16, kTerminal},
      {"--colours=24bit inside GNU screen", With(Term("screen-256color", "truecolor"), screen),
       kScreenCaps, k24, kTrueColour, kTerminal},
      // STY is inherited by a terminal started from inside screen; only
      // TERM says the output goes through screen.
      {"STY left over under another TERM", With(Term("xterm-256color", "truecolor"), screen),
       kXtermCaps, kNoOptions, kTrueColour, kTerminal},
      {"tmux keeps 24-bit", Term("tmux-256color", "truecolor"), kScreenCaps, kNoOptions,
       kTrueColour, kTerminal},
      // GNU screen always names its session: a TERM of screen with an empty
      // STY is another multiplexer, which keeps 24-bit.
      {"empty STY is no GNU screen session", With(Term("screen-256color", "truecolor"), emptySty),
       kScreenCaps, kNoOptions, kTrueColour, kTerminal},
      // Blink.
      {"VTE blinks", With(Term("xterm-256color", "truecolor"), vte), kXtermCaps, kNoOptions,
       kTrueColour, kTerminal},
      {"st blinks", Term("st-256color"), kXtermCaps, kNoOptions, kAnsi16, kTerminal},
      {"xterm by XTERM_VERSION", With(Term("xterm-256color"), xterm), kXtermCaps, kNoOptions,
       kAnsi16, kSoftware},
      {"rxvt-unicode by TERM", Term("rxvt-unicode-256color"), kXtermCaps, kNoOptions, kAnsi16,
       kSoftware},
      {"rxvt by COLORTERM", Term("xterm", "rxvt-xpm"), kXtermCaps, kNoOptions, kAnsi16, kSoftware},
      {"kitty by TERM", Term("xterm-kitty", "truecolor"), kXtermCaps, kNoOptions, kTrueColour,
       kSoftware},
      {"kitty by KITTY_WINDOW_ID", With(Term("xterm-256color"), kitty), kXtermCaps, kNoOptions,
       kAnsi16, kSoftware},
      {"alacritty by TERM", Term("alacritty", "truecolor"), kXtermCaps, kNoOptions, kTrueColour,
       kSoftware},
      {"alacritty by ALACRITTY_SOCKET", With(Term("xterm-256color"), alacrittySocket), kXtermCaps,
       kNoOptions, kAnsi16, kSoftware},
      {"alacritty by ALACRITTY_LOG", With(Term("xterm-256color"), alacrittyLog), kXtermCaps,
       kNoOptions, kAnsi16, kSoftware},
      {"alacritty by ALACRITTY_WINDOW_ID", With(Term("xterm-256color"), alacrittyWindow),
       kXtermCaps, kNoOptions, kAnsi16, kSoftware},
      {"mlterm by TERM", Term("mlterm"), kXtermCaps, kNoOptions, kAnsi16, kSoftware},
      {"mlterm by MLTERM", With(Term("xterm"), mlterm), kXtermCaps, kNoOptions, kAnsi16, kSoftware},
      {"terminfo without blink", Term("linux-noblink"), kNoBlinkCaps, kNoOptions, kAnsi16,
       kSoftware},
      {"unknown TERM", Term("no-such-terminal"), kSafeSet, kNoOptions, kAnsi16, kSoftware},
      {"--blink=terminal where xterm is known", With(Term("xterm-256color"), xterm), kXtermCaps,
       kTerminalBlink, kAnsi16, kTerminal},
      {"--blink=terminal without terminfo blink", Term("no-such-terminal"), kSafeSet,
       kTerminalBlink, kAnsi16, kTerminal},
      {"--blink=soft where the terminal blinks", Term("st-256color"), kXtermCaps, kSoft, kAnsi16,
       kSoftware},
      // Code page 437.
      {"--cp437 takes 16 colours over COLORTERM", Term("ansi", "truecolor"), kXtermCaps, kCp437,
       kAnsi16, kTerminal, Encoding::kCp437},
      {"--cp437 with --colours=16 and soft blink", Term("ansi"), kXtermCaps,
       ProfileOptions{true, BlinkChoice::kSoftware, ColourChoice::k16}, kAnsi16, kSoftware,
       Encoding::kCp437},
  };
}

TEST(ProfileTest, ChoosesFromEnvironmentTerminfoAndOptions) {
  // The vector returned by Cases lives until the loop ends, so the reference to each row stays
  // valid.
  for (const ProfileCase& c : Cases()) {
    // Adds the row's name to any failure in this pass, since the expectations below are the same
    // lines for each row.
    SCOPED_TRACE(c.name);
    console::OutputProfile profile =
        console::ChooseProfile(c.environment, c.capabilities, c.options);
    // EXPECT rather than ASSERT lets the remaining fields and rows run after a mismatch.
    EXPECT_EQ(profile.colourMode, c.colourMode);
    EXPECT_EQ(profile.blink, c.blink);
    EXPECT_EQ(profile.encoding, c.encoding);
    // The renderer decides from the capabilities themselves.
    EXPECT_EQ(profile.capabilities.bce, c.capabilities.bce);
    EXPECT_EQ(profile.capabilities.ech, c.capabilities.ech);
    EXPECT_EQ(profile.capabilities.el, c.capabilities.el);
    EXPECT_EQ(profile.capabilities.rep, c.capabilities.rep);
    // The capabilities come back as given even when an option overrides them: --blink=terminal
    // with kSafeSet yields kTerminal while this flag stays off. The members are compared one by
    // one, so a new one needs its own line here.
    EXPECT_EQ(profile.capabilities.blink, c.capabilities.blink);
  }
}

}  // namespace
