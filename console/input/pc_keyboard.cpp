/*
 * Works out the character and scan code a PC reports for a key held with Shift, Ctrl or Alt.
 * Typing keys take CtrlTypingOf or AltOf, while Escape, Backspace, Tab and Enter take
 * ControlKeyWith, which hands Alt on to AltOf. Keys with character 0 take WithModifiers, which
 * picks one column of the codes found by ModifiedCodesOf. The functions keep no state and return a
 * new press.
 */
#include "pc_keyboard.h"

namespace console {
namespace {

constexpr std::uint8_t kFirstTopRowScan = kAsciiKeys['1'].scan;
constexpr std::uint8_t kLastTopRowScan = kAsciiKeys['='].scan;

// What the PC's enhanced keyboard gives for a key with each modifier.
struct ModifiedKey {
  std::uint8_t plain;
  std::uint8_t shift;
  std::uint8_t ctrl;
  std::uint8_t alt;
};

// For cursor and editing keys the shift column repeats the plain code, so Shift leaves them
// unchanged without a special case.
constexpr ModifiedKey kModifiedKeys[] = {
    {scan::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {scan::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {scan::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {scan::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {scan::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {scan::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {scan::kPageUp, scan::kPageUp, scan::kCtrlPageUp, scan::kAltPageUp},
    {scan::kPageDown, scan::kPageDown, scan::kCtrlPageDown, scan::kAltPageDown},
    {scan::kInsert, scan::kInsert, scan::kCtrlInsert, scan::kAltInsert},
    {scan::kDelete, scan::kDelete, scan::kCtrlDelete, scan::kAltDelete},
    {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11},
    {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12},
};

constexpr int kFunctionKeysInARun = 10;  // F1-F10: each modifier's codes follow in one run

// The subtraction is done in int, so a code below F1 turns negative and fails the range test
// instead of wrapping. F3 has offset 2 and gets each modifier's F1 code plus 2; F11 and F12 come
// from the table.
std::optional<ModifiedKey> ModifiedCodesOf(std::uint8_t plain) {
  int functionKey = plain - scan::kF1;
  if (functionKey >= 0 && functionKey < kFunctionKeysInARun) {
    auto nth = [functionKey](std::uint8_t first) {
      return static_cast<std::uint8_t>(first + functionKey);
    };
    return ModifiedKey{plain, nth(scan::kShiftF1), nth(scan::kCtrlF1), nth(scan::kAltF1)};
  }
  for (const ModifiedKey& key : kModifiedKeys) {
    if (key.plain == plain) return key;
  }
  return std::nullopt;
}

// The PC's keyboard routine gives these with Ctrl besides the letters.
struct CtrlCharacter {
  char usCharacter;
  std::uint8_t character;
};

constexpr CtrlCharacter kCtrlCharacters[] = {
    {'[', 0x1B}, {'\\', 0x1C}, {']', 0x1D}, {'6', 0x1E}, {'-', 0x1F},
};

constexpr std::uint8_t kCtrl2Scan = 0x03;

}  // namespace

std::optional<KeyPress> CtrlTypingOf(char usCharacter, std::uint8_t scanCode) {
  // Keeps the low five bits: 'c' (0x63) becomes 3. Only lower-case letters match, so 'C' ends in
  // nullopt.
  if (usCharacter >= 'a' && usCharacter <= 'z')
    return KeyPress{static_cast<std::uint8_t>(usCharacter & 0x1F), scanCode};
  // Space gives up its own scan code here and reports that of the 2 key.
  if (usCharacter == '2' || usCharacter == ' ') return KeyPress{ascii::kNul, kCtrl2Scan};
  for (const CtrlCharacter& row : kCtrlCharacters)
    if (row.usCharacter == usCharacter) return KeyPress{row.character, scanCode};
  return std::nullopt;
}

KeyPress ControlKeyWith(KeyPress plain, Modifiers held) {
  // Tested first so that Alt wins: Ctrl+Alt+Enter is character 0 with Enter's scan code.
  if (held & kAlt) return AltOf(plain);
  if ((held & kCtrl) && plain.scan == scan::kEnter) return {ascii::kLineFeed, scan::kEnter};
  if ((held & kShift) && plain.scan == scan::kTab) return {ascii::kNul, scan::kTab};
  return plain;
}

KeyPress AltOf(KeyPress plain) {
  std::uint8_t scanCode = plain.scan;
  // Shifts the row onto its Alt codes: '1' goes from 0x02 to 0x78, '=' from 0x0D to 0x83. Other
  // scan codes pass through unchanged.
  if (scanCode >= kFirstTopRowScan && scanCode <= kLastTopRowScan) {
    scanCode = static_cast<std::uint8_t>(scanCode - kFirstTopRowScan + scan::kAlt1);
  }
  return {ascii::kNul, scanCode};
}

KeyPress WithModifiers(KeyPress plain, Modifiers held) {
  // A press that carries a character is not a cursor, editing or function key, so it is returned
  // untouched whatever is held.
  if (plain.character != ascii::kNul || held == 0) return plain;
  auto codes = ModifiedCodesOf(plain.scan);
  if (!codes) return plain;
  if (held & kAlt) return {ascii::kNul, codes->alt};
  if (held & kCtrl) return {ascii::kNul, codes->ctrl};
  return {ascii::kNul, codes->shift};
}

}  // namespace console
