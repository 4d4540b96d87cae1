// Browser key events into PC presses, as a table: the physical key gives
// the scan code whatever the layout, the event's key the character, and
// the modifiers the enhanced keyboard's codes.
#include "browser_keys.h"

#include <gtest/gtest.h>

namespace console {
namespace {

struct Case {
  BrowserKey key;
  std::optional<KeyEvent> expected;
};

KeyEvent P(std::uint8_t character, std::uint8_t scanCode) {
  return {KeyEvent::Kind::kPress, {character, scanCode}};
}
const KeyEvent kBreak{KeyEvent::Kind::kBreak, {}};

BrowserKey K(std::string_view code, std::string_view key, bool shift = false, bool ctrl = false,
             bool alt = false, bool altGraph = false) {
  return {code, key, shift, ctrl, alt, altGraph};
}

TEST(BrowserKeys, AsThePcKeyboardGivesThem) {
  const Case cases[] = {
      // Characters on their physical key's code
      {K("KeyA", "a"), P('a', 0x1E)},
      {K("KeyA", "A", true), P('A', 0x1E)},
      {K("Digit1", "1"), P('1', 0x02)},
      {K("Digit1", "!", true), P('!', 0x02)},
      {K("Space", " "), P(' ', 0x39)},
      {K("Minus", "-"), P('-', 0x0C)},
      {K("KeyY", "z"), P('z', 0x15)},               // a German layout: z on the Y key
      {K("Semicolon", "\xC3\xA9"), P(0x82, 0x27)},  // é on a French key, as code page 437
      {K("Quote", "Dead"), std::nullopt},           // a dead key waits for its letter
      {K("KeyQ", "\xE2\x82\xAC"), std::nullopt},    // € is not in code page 437
      {K("KeyQ", "@", false, true, true, true), P('@', 0x10)},  // AltGr types, it is no Alt
      // Control keys
      {K("Enter", "Enter"), P(0x0D, 0x1C)},
      {K("NumpadEnter", "Enter"), P(0x0D, 0x1C)},
      {K("Enter", "Enter", false, true), P(0x0A, 0x1C)},
      {K("Backspace", "Backspace"), P(0x08, 0x0E)},
      {K("Tab", "Tab"), P(0x09, 0x0F)},
      {K("Tab", "Tab", true), P(0x00, 0x0F)},
      {K("Escape", "Escape"), P(0x1B, 0x01)},
      // Ctrl
      {K("KeyA", "a", false, true), P(0x01, 0x1E)},
      {K("KeyH", "h", false, true), P(0x08, 0x23)},
      {K("Digit2", "2", false, true), P(0x00, 0x03)},
      {K("Space", " ", false, true), P(0x00, 0x03)},
      {K("BracketLeft", "[", false, true), P(0x1B, 0x1A)},
      {K("Digit1", "1", false, true), std::nullopt},
      {K("KeyC", "c", false, true), kBreak},
      {K("Pause", "Cancel", false, true), kBreak},
      {K("Pause", "Pause"), std::nullopt},
      // Alt, which wins over Ctrl
      {K("KeyX", "x", false, false, true), P(0x00, 0x2D)},
      {K("Digit1", "1", false, false, true), P(0x00, 0x78)},
      {K("Equal", "=", false, false, true), P(0x00, 0x83)},
      {K("KeyX", "x", false, true, true), P(0x00, 0x2D)},
      // Cursor, editing and function keys
      {K("ArrowUp", "ArrowUp"), P(0x00, 0x48)},
      {K("ArrowUp", "ArrowUp", true), P(0x00, 0x48)},
      {K("ArrowUp", "ArrowUp", false, true), P(0x00, 0x8D)},
      {K("ArrowDown", "ArrowDown", false, false, true), P(0x00, 0xA0)},
      {K("Home", "Home", false, true), P(0x00, 0x77)},
      {K("Delete", "Delete", false, false, true), P(0x00, 0xA3)},
      {K("F1", "F1"), P(0x00, 0x3B)},
      {K("F10", "F10", true), P(0x00, 0x5D)},
      {K("F3", "F3", false, true), P(0x00, 0x60)},
      {K("F12", "F12", false, false, true), P(0x00, 0x8C)},
      {K("F11", "F11", true), P(0x00, 0x87)},
      // The keypad, with Num Lock on and off
      {K("Numpad8", "8"), P('8', 0x48)},
      {K("Numpad8", "ArrowUp"), P(0x00, 0x48)},
      {K("NumpadAdd", "+"), P('+', 0x4E)},
      {K("Numpad5", "Clear"), P(0x00, 0x4C)},
      // Keys the PC does not have, and modifiers alone
      {K("MetaLeft", "Meta"), std::nullopt},
      {K("F13", "F13"), std::nullopt},
      {K("AudioVolumeUp", "AudioVolumeUp"), std::nullopt},
      {K("ShiftLeft", "Shift", true), std::nullopt},
      {K("CapsLock", "CapsLock"), std::nullopt},
      // Text typed without a key: the US key's scan code for the character
      {K("", "a"), P('a', 0x1E)},
      {K("", "Q"), P('Q', 0x10)},
      {K("", "?"), P('?', 0x35)},
      {K("", " "), P(' ', 0x39)},
      {K("", "a", false, true), P('a', 0x1E)},
      {K("", "\xC3\xA9"), P(0x82, 0x00)},  // é, beyond the US keys
      {K("", "\xE2\x82\xAC"), std::nullopt},
      {K("", "ab"), std::nullopt},
      {K("", "\n"), std::nullopt},
      {K("", ""), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key.code) + " " + std::string(c.key.key));
    std::optional<KeyEvent> got = PcKeyOf(c.key);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(got->kind, c.expected->kind);
    EXPECT_EQ(got->press, c.expected->press);
  }
}

}  // namespace
}  // namespace console
