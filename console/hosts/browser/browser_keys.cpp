#include "browser_keys.h"

#include <cstdint>
#include <string>

#include "cp437.h"
#include "pc_keyboard.h"

namespace console {
namespace {

// A key that types a character: its code and the US layout's character
// unshifted, from which the scan code follows (kAsciiKeys).
struct TypingKey {
  std::string_view code;
  char usCharacter;
};

constexpr TypingKey kTypingKeys[] = {
    {"Minus", '-'},        {"Equal", '='},  {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Semicolon", ';'},    {"Quote", '\''}, {"Backquote", '`'},   {"Backslash", '\\'},
    {"Comma", ','},        {"Period", '.'}, {"Slash", '/'},       {"Space", ' '},
    {"NumpadDivide", '/'},
};

// Keys that type a control code, and the code.
struct ControlKey {
  std::string_view code;
  std::uint8_t character;
  std::uint8_t scan;
};

constexpr ControlKey kControlKeys[] = {
    {"Escape", ascii::kEscape, scan::kEscape},
    {"Backspace", ascii::kBackspace, scan::kBackspace},
    {"Tab", ascii::kTab, scan::kTab},
    {"Enter", ascii::kEnter, scan::kEnter},
    {"NumpadEnter", ascii::kEnter, scan::kEnter},
};

// Cursor, editing and function keys: character 0 and the scan code.
struct ExtendedKey {
  std::string_view code;
  std::uint8_t scan;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {"ArrowUp", scan::kUp},       {"ArrowDown", scan::kDown},    {"ArrowLeft", scan::kLeft},
    {"ArrowRight", scan::kRight}, {"Home", scan::kHome},         {"End", scan::kEnd},
    {"PageUp", scan::kPageUp},    {"PageDown", scan::kPageDown}, {"Insert", scan::kInsert},
    {"Delete", scan::kDelete},    {"F11", scan::kF11},           {"F12", scan::kF12},
};

// The keypad: with Num Lock on it types its character with the keypad
// key's own code; off, it is the cursor key printed on it.
constexpr ExtendedKey kKeypadKeys[] = {
    {"Numpad0", scan::kInsert},
    {"Numpad1", scan::kEnd},
    {"Numpad2", scan::kDown},
    {"Numpad3", scan::kPageDown},
    {"Numpad4", scan::kLeft},
    {"Numpad5", scan::kKeypadCentre},
    {"Numpad6", scan::kRight},
    {"Numpad7", scan::kHome},
    {"Numpad8", scan::kUp},
    {"Numpad9", scan::kPageUp},
    {"NumpadDecimal", scan::kDelete},
    {"NumpadMultiply", scan::kKeypadMultiply},
    {"NumpadSubtract", scan::kKeypadMinus},
    {"NumpadAdd", scan::kKeypadPlus},
};

template <typename Row, std::size_t N>
const Row* Find(const Row (&rows)[N], std::string_view code) {
  for (const Row& row : rows)
    if (row.code == code) return &row;
  return nullptr;
}

KeyEvent Press(KeyPress press) { return {KeyEvent::Kind::kPress, press}; }

// The US character of a letter or digit key ("KeyQ", "Digit7"), else 0.
char LetterOrDigit(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return code[5];
  return 0;
}

char UsCharacterOf(std::string_view code) {
  if (char character = LetterOrDigit(code)) return character;
  if (const TypingKey* key = Find(kTypingKeys, code)) return key->usCharacter;
  return 0;
}

// The code page 437 byte of a one-character KeyboardEvent.key.
std::optional<std::uint8_t> CharacterOf(std::string_view key) {
  std::optional<std::string> cp437 = Utf8ToCp437(key);
  if (!cp437 || cp437->size() != 1) return std::nullopt;
  auto byte = static_cast<std::uint8_t>((*cp437)[0]);
  // The pictures of the control codes are glyphs to show, not keys.
  if (byte < ascii::kSpace || byte == ascii::kDelete) return std::nullopt;
  return byte;
}

Modifiers HeldOf(const BrowserKey& key) {
  if (key.altGraph) return key.shift ? kShift : 0;
  return static_cast<Modifiers>((key.shift ? kShift : 0) | (key.ctrl ? kCtrl : 0) |
                                (key.alt ? kAlt : 0));
}

std::optional<KeyEvent> CtrlTyping(char usCharacter, std::uint8_t scanCode) {
  if (usCharacter == 'c') return KeyEvent{KeyEvent::Kind::kBreak, {}};
  std::optional<KeyPress> press = CtrlTypingOf(usCharacter, scanCode);
  if (!press) return std::nullopt;
  return Press(*press);
}

std::optional<KeyEvent> TypingKeyOf(const BrowserKey& key, char usCharacter, Modifiers held) {
  KeyPress plain = kAsciiKeys[static_cast<std::uint8_t>(usCharacter)];
  if (held & kAlt) return Press(AltOf(plain));
  if (held & kCtrl) return CtrlTyping(usCharacter, plain.scan);
  std::optional<std::uint8_t> character = CharacterOf(key.key);
  if (!character) return std::nullopt;
  return Press({*character, plain.scan});
}

std::optional<KeyEvent> ControlKeyOf(const ControlKey& control, Modifiers held) {
  return Press(ControlKeyWith({control.character, control.scan}, held));
}

std::optional<KeyEvent> KeypadKeyOf(const BrowserKey& key, const ExtendedKey& pad, Modifiers held) {
  std::optional<std::uint8_t> character = CharacterOf(key.key);
  if (character && !(held & (kAlt | kCtrl))) return Press({*character, pad.scan});
  return Press(WithModifiers({ascii::kNul, pad.scan}, held));
}

std::optional<std::uint8_t> FunctionKeyScan(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return std::nullopt;
  int number = 0;
  for (char digit : code.substr(1)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  if (number < 1 || number > 10) return std::nullopt;
  return static_cast<std::uint8_t>(scan::kF1 + number - 1);
}

// A character typed without a key of its own (an on-screen keyboard's or
// an input method's text): the scan code of the US key that types it, none
// for a character beyond ASCII, as the PC's Alt+keypad entry gives it.
std::optional<KeyEvent> TypedCharacterOf(std::string_view text) {
  std::optional<std::uint8_t> character = CharacterOf(text);
  if (!character) return std::nullopt;
  std::uint8_t scanCode = *character < kAsciiKeys.size() ? kAsciiKeys[*character].scan : 0;
  return Press({*character, scanCode});
}

}  // namespace

std::optional<KeyEvent> PcKeyOf(const BrowserKey& key) {
  if (key.code.empty()) return TypedCharacterOf(key.key);
  Modifiers held = HeldOf(key);
  if (key.code == "Pause" || key.code == "Cancel") {
    if (held & kCtrl) return KeyEvent{KeyEvent::Kind::kBreak, {}};
    return std::nullopt;
  }
  if (char usCharacter = UsCharacterOf(key.code)) return TypingKeyOf(key, usCharacter, held);
  if (const ControlKey* control = Find(kControlKeys, key.code)) return ControlKeyOf(*control, held);
  if (const ExtendedKey* pad = Find(kKeypadKeys, key.code)) return KeypadKeyOf(key, *pad, held);
  std::optional<std::uint8_t> scanCode = FunctionKeyScan(key.code);
  if (!scanCode) {
    const ExtendedKey* extended = Find(kExtendedKeys, key.code);
    if (!extended) return std::nullopt;
    scanCode = extended->scan;
  }
  return Press(WithModifiers({ascii::kNul, *scanCode}, held));
}

}  // namespace console
