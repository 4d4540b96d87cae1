#pragma once
// How a picture goes out to the place it is shown: decided once at start
// from the environment and the options, then handed to the renderer (and
// the key decoder), which hold no `if`s on terminal names of their own.
#include "renderer.h"

namespace console {

// Optional sequences a terminal is known to understand; everything else the
// renderer sends is plain ANSI that every terminal in use has. All off is
// the safe set for an unknown terminal.
struct Capabilities {
  bool bce = false;    // erased cells take the current background
  bool ech = false;    // CSI n X erases n cells
  bool el = false;     // CSI K erases to the end of the row
  bool rep = false;    // CSI n b repeats the last glyph
  bool blink = false;  // SGR 5 makes text blink
};

// What the bytes are: UTF-8 glyphs, or raw code page 437 for BBS terminals.
enum class Encoding { kUtf8, kCp437 };

// How blinking cells are shown: SGR 5, or drawn alternately with their
// glyph and as a blank by the program itself.
enum class BlinkMode { kTerminal, kSoftware };

struct OutputProfile {
  Encoding encoding = Encoding::kUtf8;
  // kAnsi16 (30-37, 90-97), kTrueColour (the exact VGA palette) or, with
  // code page 437, the BBS form (SGR 1 for a bright foreground).
  ColourMode colourMode = ColourMode::kAnsi16;
  BlinkMode blink = BlinkMode::kTerminal;
  Capabilities capabilities;
};

}  // namespace console
