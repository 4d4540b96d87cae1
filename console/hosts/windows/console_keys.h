#pragma once
// A Windows console key event as the PC keyboard would have reported the
// key. Pure: the console hands over the key's scan code (the PC's own, set
// 1), the character the layout typed and the control-key state, so the
// translation is the PC keyboard's table, tested on any system.
#include <cstdint>
#include <optional>

#include "key_decoder.h"

namespace console {

// The bits of a key event's control-key state, as the console sets them.
namespace control_key {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kNumLock = 0x0020;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;  // the grey keys beside the keypad
}  // namespace control_key

struct ConsoleKey {
  bool keyDown = true;
  std::uint16_t scanCode = 0;   // wVirtualScanCode
  char16_t character = 0;       // uChar.UnicodeChar; 0 for keys that type none
  std::uint32_t controlKeys = 0;  // dwControlKeyState
};

// The press (or the break, for Ctrl+C and Ctrl+Break) the PC gives for
// `key`, with Shift, Ctrl and Alt as its enhanced keyboard gives them;
// nullopt for a key-up, a modifier key on its own, a key the PC does not
// have and a combination it gives nothing for. AltGr (right Alt with left
// Ctrl) types its character. A character that comes without a scan code
// (a paste, an input method) is typed as the US key that types it, or
// with scan code 0 beyond ASCII, as from a terminal.
std::optional<KeyEvent> PcKeyOfConsole(const ConsoleKey& key);

}  // namespace console
