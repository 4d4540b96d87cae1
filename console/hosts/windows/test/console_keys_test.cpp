// Windows console key events into PC presses, as a table: the scan code
// names the key, the console's character is what the layout typed, the
// control-key state gives the enhanced keyboard's codes. Rows marked
// "wine" are how wine's console reports keys typed into its terminal.
#include "console_keys.h"

#include <gtest/gtest.h>

namespace console {
namespace {

using namespace control_key;

// One row of the table. The expectation is an optional, so a row can demand that a key gives
// nothing, and a press where none is due fails as plainly as a wrong one.
struct Case {
  const char* name;
  ConsoleKey key;
  std::optional<KeyEvent> expected;
};

// A character of 0 marks a key known by its scan code alone: P(0, 0x48) is Up, while P('8', 0x48)
// would be the digit typed on the same keypad key.
KeyEvent P(std::uint8_t character, std::uint8_t scanCode) {
  return {KeyEvent::Kind::kPress, {character, scanCode}};
}
// Holds an empty press, as the break PcKeyOfConsole returns does, so the two can be compared
// whole.
const KeyEvent kBreak{KeyEvent::Kind::kBreak, {}};

// A key going down. The values follow the field order of ConsoleKey, so reordering that struct
// would change what each row means.
ConsoleKey K(std::uint16_t scanCode, char16_t character, std::uint32_t state = 0) {
  return {true, scanCode, character, state};
}

// Rows sharing a scan code show what separates them. 0x47 with character '7' types 7, but with the
// enhanced flag it skips the keypad branch and is Home. 0x37 is the keypad's * or, enhanced,
// nothing. The translation never reads kNumLock; the character decides. With AltGr neither Ctrl
// nor Alt counts as held, so q gives '@' rather than an Alt code, and the euro fails only for lack
// of a code page 437 byte. 0x1E1 is above 0x7F, so it is treated as 0 and the character 'a' alone
// finds key 0x1E.
TEST(ConsoleKeys, AsThePcKeyboardGivesThem) {
  const Case cases[] = {
      // Characters, with the key's own scan code whatever the layout
      {"a", K(0x1E, u'a'), P('a', 0x1E)},
      {"Shift+a", K(0x1E, u'A', kShift), P('A', 0x1E)},
      {"Shift+1", K(0x02, u'!', kShift), P('!', 0x02)},
      {"space", K(0x39, u' '), P(' ', 0x39)},
      {"o-umlaut on a German key", K(0x27, u'\u00F6'), P(0x94, 0x27)},
      {"AltGr+q on a German layout", K(0x10, u'@', kRightAlt | kLeftCtrl), P('@', 0x10)},
      {"euro, not in code page 437", K(0x12, u'\u20AC', kRightAlt | kLeftCtrl), std::nullopt},
      {"a dead key", K(0x0D, 0), std::nullopt},
      {"pasted e-acute without a key", K(0, u'\u00E9'), P(0x82, 0)},
      {"pasted ASCII without a key", K(0, u'?'), P('?', 0x35)},
      {"a control code's picture", K(0, u'\u263A'), std::nullopt},
      // Ctrl and Alt on typing keys
      {"Ctrl+a", K(0x1E, 0x01, kLeftCtrl), P(0x01, 0x1E)},
      {"right Ctrl+z", K(0x2C, 0x1A, kRightCtrl), P(0x1A, 0x2C)},
      {"Ctrl+2", K(0x03, 0, kLeftCtrl), P(0, 0x03)},
      {"Ctrl+[", K(0x1A, 0x1B, kLeftCtrl), P(0x1B, 0x1A)},
      {"Ctrl+1 gives nothing", K(0x02, 0, kLeftCtrl), std::nullopt},
      {"Alt+a", K(0x1E, u'a', kLeftAlt), P(0, 0x1E)},
      {"Alt+1", K(0x02, u'1', kLeftAlt), P(0, 0x78)},
      {"Alt+=", K(0x0D, u'=', kRightAlt), P(0, 0x83)},
      // Break
      {"Ctrl+c", K(0x2E, 0x03, kLeftCtrl), kBreak},
      {"Ctrl+Break", K(0x46, 0x03, kRightCtrl | kEnhancedKey), kBreak},
      {"Scroll Lock alone", K(0x46, 0), std::nullopt},
      // Control keys
      {"Escape", K(0x01, 0x1B), P(0x1B, 0x01)},
      {"Escape without a character (wine)", K(0x01, 0), P(0x1B, 0x01)},
      {"Enter", K(0x1C, u'\r'), P(0x0D, 0x1C)},
      {"keypad Enter", K(0x1C, u'\r', kEnhancedKey), P(0x0D, 0x1C)},
      {"Ctrl+Enter", K(0x1C, u'\n', kLeftCtrl), P(0x0A, 0x1C)},
      {"Tab", K(0x0F, u'\t'), P(0x09, 0x0F)},
      {"Shift+Tab", K(0x0F, u'\t', kShift), P(0, 0x0F)},
      {"Backspace", K(0x0E, 0x08), P(0x08, 0x0E)},
      {"Alt+Backspace", K(0x0E, 0x08, kLeftAlt), P(0, 0x0E)},
      // Cursor and editing keys, grey or on the keypad
      {"Up", K(0x48, 0, kEnhancedKey), P(0, 0x48)},
      {"Up without the enhanced flag (wine)", K(0x48, 0), P(0, 0x48)},
      {"Ctrl+Up", K(0x48, 0, kLeftCtrl | kEnhancedKey), P(0, 0x8D)},
      {"Alt+Down", K(0x50, 0, kLeftAlt | kEnhancedKey), P(0, 0xA0)},
      {"Shift+Left stays Left", K(0x4B, 0, kShift | kEnhancedKey), P(0, 0x4B)},
      {"Home", K(0x47, 0, kEnhancedKey), P(0, 0x47)},
      {"Ctrl+End", K(0x4F, 0, kRightCtrl | kEnhancedKey), P(0, 0x75)},
      {"Delete", K(0x53, 0, kEnhancedKey), P(0, 0x53)},
      {"grey Home with Num Lock on", K(0x47, 0, kNumLock | kEnhancedKey), P(0, 0x47)},
      {"keypad 7 with Num Lock", K(0x47, u'7', kNumLock), P('7', 0x47)},
      {"keypad . with Num Lock", K(0x53, u'.', kNumLock), P('.', 0x53)},
      {"keypad 5 without Num Lock", K(0x4C, 0), P(0, 0x4C)},
      {"Ctrl+keypad 8 with Num Lock", K(0x48, 0, kNumLock | kLeftCtrl), P(0, 0x8D)},
      {"keypad *", K(0x37, u'*', kNumLock), P('*', 0x37)},
      {"keypad -", K(0x4A, u'-'), P('-', 0x4A)},
      {"keypad /", K(0x35, u'/', kEnhancedKey), P('/', 0x35)},
      {"Print Screen", K(0x37, 0, kEnhancedKey), std::nullopt},
      // Function keys
      {"F1", K(0x3B, 0), P(0, 0x3B)},
      {"F10", K(0x44, 0), P(0, 0x44)},
      {"Shift+F1", K(0x3B, 0, kShift), P(0, 0x54)},
      {"Alt+F4", K(0x3E, 0, kLeftAlt), P(0, 0x6B)},
      {"F11", K(0x57, 0), P(0, 0x85)},
      {"Ctrl+F12", K(0x58, 0, kLeftCtrl), P(0, 0x8A)},
      // Keys the PC gives nothing for
      {"Shift alone", K(0x2A, 0, kShift), std::nullopt},
      {"Ctrl alone", K(0x1D, 0, kLeftCtrl), std::nullopt},
      {"Alt alone", K(0x38, 0, kLeftAlt), std::nullopt},
      {"Windows key", K(0x5B, 0, kEnhancedKey), std::nullopt},
      {"a scan code beyond set 1", K(0x1E1, u'a'), P('a', 0x1E)},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide those after it; the name tells which
  // row failed.
  for (const Case& c : cases) EXPECT_EQ(PcKeyOfConsole(c.key), c.expected) << c.name;
}

// Held down, these three would give a typed character, a cursor key and the break, so each kind of
// result is shown to be withheld on release. Without that check every keystroke would count twice.
TEST(ConsoleKeys, KeyUpsAreNotPresses) {
  // Taken by value because the elements of a braced list are const and keyDown has to be cleared.
  for (ConsoleKey key : {K(0x1E, u'a'), K(0x48, 0, kEnhancedKey), K(0x2E, 0x03, kLeftCtrl)}) {
    key.keyDown = false;
    EXPECT_EQ(PcKeyOfConsole(key), std::nullopt) << key.scanCode;
  }
}

}  // namespace
}  // namespace console
