#pragma once
// A browser's key event as the PC keyboard would have reported the key.
// Pure: the page hands over KeyboardEvent.code (the physical key, so the
// scan code is the PC's whatever the layout), KeyboardEvent.key (the
// character the layout types) and the modifiers held.
#include <optional>
#include <string_view>

#include "key_decoder.h"

namespace console {

struct BrowserKey {
  // KeyboardEvent.code: "KeyA", "ArrowUp", "Numpad5" ...; empty for text
  // typed without a key (an on-screen keyboard's, an input method's), whose
  // one character is `key` and whose modifiers do not count.
  std::string_view code;
  std::string_view key;  // KeyboardEvent.key as UTF-8: "a", "é", "ArrowUp", "Dead" ...
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGraph = false;  // AltGr, which layouts type characters with; not Alt
};

// The press (or the break, for Ctrl+C and Ctrl+Pause/Break) the PC gives
// for `key`, with Shift, Ctrl and Alt as its enhanced keyboard gives them;
// nullopt for a key the PC does not have (Windows keys, media keys) or a
// combination it gives nothing for (Ctrl+1), and for the modifier keys on
// their own.
std::optional<KeyEvent> PcKeyOf(const BrowserKey& key);

}  // namespace console
