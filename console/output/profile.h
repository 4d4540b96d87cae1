#pragma once
// How a picture goes out to the place it is shown: decided once at start
// from the environment and the options, then handed to the renderer (and
// the key decoder), which hold no `if`s on terminal names of their own.
#include <string_view>

namespace console {

// kAnsi16: 30-37 and 90-97 foregrounds, 40-47 backgrounds. kTrueColour: the
// exact VGA palette as 24-bit colour.
enum class ColourMode { kAnsi16, kTrueColour };

// Optional sequences a terminal is known to understand; everything else the
// renderer sends is plain ANSI that every terminal in use has. All off is
// the safe set for an unknown terminal.
struct Capabilities {
  bool bce = false;    // erased cells take the current background
  bool ech = false;    // CSI n X erases n cells
  bool el = false;     // CSI K erases to the end of the row
  bool rep = false;    // CSI n b repeats the last glyph
  bool blink = false;  // SGR 5 makes text blink; read when choosing `blink`
};

// What the bytes are: UTF-8 glyphs, or raw code page 437 for BBS terminals.
enum class Encoding { kUtf8, kCp437 };

// How blinking cells are shown: SGR 5, or drawn alternately with their
// glyph and as a blank by the program itself. The renderer follows this
// field alone; Capabilities::blink is what the choice of it reads.
enum class BlinkMode { kTerminal, kSoftware };

struct OutputProfile {
  Encoding encoding = Encoding::kUtf8;
  // Ignored with code page 437: a BBS terminal always gets the ANSI-BBS
  // colours (30-37 with SGR 1 for a bright foreground, 40-47, SGR 5, and
  // SGR 0 to leave bright or blink), never 90-97 nor 24-bit.
  ColourMode colourMode = ColourMode::kAnsi16;
  BlinkMode blink = BlinkMode::kTerminal;
  Capabilities capabilities;
};

// What the command line asks for; kAuto leaves the choice to the
// environment.
enum class BlinkChoice { kAuto, kTerminal, kSoftware };
enum class ColourChoice { kAuto, k16, k24Bit };

struct ProfileOptions {
  bool cp437 = false;
  BlinkChoice blink = BlinkChoice::kAuto;
  ColourChoice colours = ColourChoice::kAuto;
  bool operator==(const ProfileOptions&) const = default;
};

// The environment variables that tell terminals apart; an unset variable
// is empty. The views must outlive the call they are passed to.
struct TerminalEnvironment {
  std::string_view term;               // TERM
  std::string_view colorTerm;          // COLORTERM: truecolor, 24bit, rxvt-xpm, ...
  std::string_view sty;                // STY: GNU screen's session name; empty if unset
  std::string_view xtermVersion;       // XTERM_VERSION: set by xterm itself
  std::string_view kittyWindowId;      // KITTY_WINDOW_ID
  std::string_view alacrittySocket;    // ALACRITTY_SOCKET
  std::string_view alacrittyLog;       // ALACRITTY_LOG
  std::string_view alacrittyWindowId;  // ALACRITTY_WINDOW_ID
  std::string_view mlterm;             // MLTERM: mlterm's version
};

// The whole decision, from what was read at start; pure, so that a table
// of environments can check it.
OutputProfile ChooseProfile(const TerminalEnvironment& environment,
                            const Capabilities& capabilities, const ProfileOptions& options);

}  // namespace console
