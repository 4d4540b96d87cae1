#include "console_keys.h"

#include "cp437.h"
#include "pc_keyboard.h"

namespace console {
namespace {

// Set 1 codes the console reports that differ from the BIOS's or name a
// key the US rows do not hold.
constexpr std::uint8_t kScrollLockScan = 0x46;  // with Ctrl, the Break key
constexpr std::uint8_t kF11Scan = 0x57;
constexpr std::uint8_t kF12Scan = 0x58;
constexpr std::uint8_t kKeypadFirstScan = scan::kHome;  // 7 on the keypad
constexpr std::uint8_t kKeypadLastScan = scan::kDelete;  // . on the keypad
constexpr std::uint8_t kHighestScan = 0x7F;

KeyEvent Press(KeyPress press) { return {KeyEvent::Kind::kPress, press}; }
constexpr KeyEvent kBreak{KeyEvent::Kind::kBreak, {}};

bool Has(const ConsoleKey& key, std::uint32_t bits) { return (key.controlKeys & bits) != 0; }

// AltGr, which layouts type characters with, is right Alt with left Ctrl.
bool IsAltGraph(const ConsoleKey& key) {
  return Has(key, control_key::kRightAlt) && Has(key, control_key::kLeftCtrl) &&
         key.character >= ascii::kSpace;
}

Modifiers HeldOf(const ConsoleKey& key) {
  auto shift = static_cast<Modifiers>(Has(key, control_key::kShift) ? kShift : 0);
  if (IsAltGraph(key)) return shift;
  bool ctrl = Has(key, control_key::kLeftCtrl | control_key::kRightCtrl);
  bool alt = Has(key, control_key::kLeftAlt | control_key::kRightAlt);
  return static_cast<Modifiers>(shift | (ctrl ? kCtrl : 0) | (alt ? kAlt : 0));
}

// The US character of the typing key with this scan code, else 0.
char UsCharacterOfScan(std::uint8_t scanCode) {
  if (scanCode == scan::kSpace) return ' ';
  for (const KeyboardRow& row : kKeyboardRows) {
    if (scanCode >= row.firstScan && scanCode < row.firstScan + row.plain.size())
      return row.plain[scanCode - row.firstScan];
  }
  return 0;
}

// The code page 437 byte of a typed character; the pictures of the control
// codes are glyphs to show, not keys.
std::optional<std::uint8_t> Cp437Of(char16_t character) {
  std::optional<std::uint8_t> byte = UnicodeToCp437(character);
  if (!byte || *byte < ascii::kSpace || *byte == ascii::kDelete) return std::nullopt;
  return byte;
}

std::optional<KeyEvent> TypingKeyOf(const ConsoleKey& key, std::uint8_t scanCode,
                                    Modifiers held) {
  if (held & kAlt) return Press(AltOf({ascii::kNul, scanCode}));
  if (held & kCtrl) {
    char usCharacter = UsCharacterOfScan(scanCode);
    if (usCharacter == 'c') return kBreak;
    std::optional<KeyPress> press = CtrlTypingOf(usCharacter, scanCode);
    if (!press) return std::nullopt;
    return Press(*press);
  }
  std::optional<std::uint8_t> character = Cp437Of(key.character);
  if (!character) return std::nullopt;
  return Press({*character, scanCode});
}

// Escape, Backspace, Tab and Enter, whatever character the console gives
// with them (none for Escape on some consoles).
std::optional<KeyPress> ControlKeyOf(std::uint8_t scanCode) {
  for (std::uint8_t code : {ascii::kEscape, ascii::kBackspace, ascii::kTab, ascii::kEnter})
    if (kAsciiKeys[code].scan == scanCode) return kAsciiKeys[code];
  return std::nullopt;
}

bool IsKeypadScan(std::uint8_t scanCode) {
  return (scanCode >= kKeypadFirstScan && scanCode <= kKeypadLastScan) ||
         scanCode == scan::kKeypadMultiply;
}

// With Num Lock on a keypad key types its character with its own code; off,
// or with Ctrl or Alt, it is the cursor key printed on it.
KeyEvent KeypadKeyOf(const ConsoleKey& key, std::uint8_t scanCode, Modifiers held) {
  std::optional<std::uint8_t> character = Cp437Of(key.character);
  if (character && !(held & (kAlt | kCtrl))) return Press({*character, scanCode});
  return Press(WithModifiers({ascii::kNul, scanCode}, held));
}

// The PC's code of a cursor, editing or function key, else nullopt.
std::optional<std::uint8_t> CursorOrFunctionScan(std::uint8_t scanCode) {
  if (scanCode >= scan::kF1 && scanCode < scan::kF1 + 10) return scanCode;
  if (scanCode == kF11Scan) return scan::kF11;
  if (scanCode == kF12Scan) return scan::kF12;
  if (scanCode >= kKeypadFirstScan && scanCode <= kKeypadLastScan) return scanCode;
  return std::nullopt;
}

// A character with no key the PC knows behind it: typed as from a terminal.
std::optional<KeyEvent> LoneCharacterOf(const ConsoleKey& key) {
  std::optional<std::uint8_t> character = Cp437Of(key.character);
  if (!character) return std::nullopt;
  if (*character < 0x80) return Press(kAsciiKeys[*character]);
  return Press({*character, 0});
}

}  // namespace

std::optional<KeyEvent> PcKeyOfConsole(const ConsoleKey& key) {
  if (!key.keyDown) return std::nullopt;
  Modifiers held = HeldOf(key);
  std::uint8_t scanCode = key.scanCode <= kHighestScan ? static_cast<std::uint8_t>(key.scanCode) : 0;
  bool enhanced = Has(key, control_key::kEnhancedKey);
  if (scanCode == kScrollLockScan && (held & kCtrl)) return kBreak;
  if (UsCharacterOfScan(scanCode) != 0) return TypingKeyOf(key, scanCode, held);
  if (std::optional<KeyPress> control = ControlKeyOf(scanCode))
    return Press(ControlKeyWith(*control, held));
  if (IsKeypadScan(scanCode) && !enhanced) return KeypadKeyOf(key, scanCode, held);
  if (std::optional<std::uint8_t> code = CursorOrFunctionScan(scanCode))
    return Press(WithModifiers({ascii::kNul, *code}, held));
  if (held & (kAlt | kCtrl)) return std::nullopt;
  return LoneCharacterOf(key);
}

}  // namespace console
