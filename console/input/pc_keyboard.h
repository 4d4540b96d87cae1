#pragma once
// The PC's keyboard as its BIOS reports keys: the US layout's scan codes,
// and the codes the enhanced keyboard gives for keys with Shift, Ctrl and
// Alt. One table for every way keys arrive (terminal bytes, the browser's
// key events).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "key.h"

namespace console {

// One row of the US keyboard: the characters it types unshifted and
// shifted, and the scan code of its first key; the scan codes run on.
struct KeyboardRow {
  std::string_view plain;
  std::string_view shifted;
  std::uint8_t firstScan;
};

inline constexpr KeyboardRow kKeyboardRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};

using AsciiKeys = std::array<KeyPress, 128>;

namespace pc_keyboard_detail {

constexpr void SetKey(AsciiKeys& keys, char character, std::uint8_t scanCode) {
  auto code = static_cast<std::uint8_t>(character);
  keys[code] = {code, scanCode};
}

constexpr void AddPrintableKeys(AsciiKeys& keys) {
  for (const KeyboardRow& row : kKeyboardRows) {
    for (std::size_t i = 0; i < row.plain.size(); ++i) {
      auto scanCode = static_cast<std::uint8_t>(row.firstScan + i);
      SetKey(keys, row.plain[i], scanCode);
      SetKey(keys, row.shifted[i], scanCode);
    }
  }
  SetKey(keys, ' ', scan::kSpace);
}

// Ctrl+X arrives as X's code with the top three bits cleared, so each
// control code takes the scan code of the key that types it with Ctrl.
// The keys a terminal sends as control codes then take their own place.
constexpr void AddControlKeys(AsciiKeys& keys) {
  for (std::uint8_t code = 0; code < 0x20; ++code) {
    keys[code] = {code, keys[code | 0x40].scan};
  }
  keys[ascii::kBackspace] = {ascii::kBackspace, scan::kBackspace};
  keys[ascii::kDelete] = {ascii::kBackspace, scan::kBackspace};
  keys[ascii::kTab] = {ascii::kTab, scan::kTab};
  keys[ascii::kLineFeed] = {ascii::kLineFeed, scan::kEnter};
  keys[ascii::kEnter] = {ascii::kEnter, scan::kEnter};
  keys[ascii::kEscape] = {ascii::kEscape, scan::kEscape};
}

constexpr AsciiKeys BuildAsciiKeys() {
  AsciiKeys keys{};
  AddPrintableKeys(keys);
  AddControlKeys(keys);
  return keys;
}

}  // namespace pc_keyboard_detail

// The press of each ASCII code as the US keyboard types it.
inline constexpr AsciiKeys kAsciiKeys = pc_keyboard_detail::BuildAsciiKeys();

// The modifier keys held with a key, as bits of xterm's modifier
// parameter less one.
using Modifiers = std::uint8_t;
inline constexpr Modifiers kShift = 1;
inline constexpr Modifiers kAlt = 2;
inline constexpr Modifiers kCtrl = 4;

// Alt+key: character 0 and the key's code; the top-row digits, '-' and
// '=' have codes of their own for it (0x78-0x83).
KeyPress AltOf(KeyPress plain);

// A cursor, editing or function key (character 0) with the modifiers held,
// as the enhanced keyboard gives it: Alt wins over Ctrl and Ctrl over
// Shift; keys without codes of their own for a modifier stay plain.
KeyPress WithModifiers(KeyPress plain, Modifiers held);

// Ctrl with the typing key whose US character is `usCharacter` (scan code
// `scanCode`), as the PC's keyboard routine gives it: a letter's control
// code (Ctrl+C's among them: whoever reads keys makes it the break), NUL
// on Ctrl+2's key for Ctrl+2 and Ctrl+Space, and the codes of Ctrl+[, \,
// ], 6 and -; nullopt for the typing keys that give nothing with Ctrl.
std::optional<KeyPress> CtrlTypingOf(char usCharacter, std::uint8_t scanCode);

// Escape, Backspace, Tab or Enter (`plain`) with the modifiers held: Alt
// gives the key's code alone, Ctrl+Enter is Line Feed, Shift+Tab is
// character 0 on Tab's code; otherwise the key is plain.
KeyPress ControlKeyWith(KeyPress plain, Modifiers held);

}  // namespace console
