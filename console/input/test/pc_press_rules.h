#pragma once
// What the PC's keyboard can report, for the fuzz targets of every way keys
// arrive (terminal bytes, the browser's key events) to check their presses
// against.
#include <cstdint>

#include "key.h"

namespace console {

inline bool InRange(std::uint8_t code, std::uint8_t first, std::uint8_t last) {
  return code >= first && code <= last;
}

// Keys of the main block, the keypad and the separate cursor block, as a
// character key reports them; the modifier keys themselves never arrive.
inline bool IsKeyScanCode(std::uint8_t code) {
  constexpr std::uint8_t kLeftCtrl = 0x1D, kLeftShift = 0x2A, kRightShift = 0x36, kAlt = 0x38;
  if (code == kLeftCtrl || code == kLeftShift || code == kRightShift || code == kAlt) return false;
  return InRange(code, scan::kEscape, scan::kSpace) || InRange(code, scan::kHome, scan::kDelete);
}

// What a PC reports with character 0: Alt with a character key, Ctrl+2,
// Shift+Tab, the cursor, editing and function keys plain and with
// Shift, Ctrl and Alt, Alt on the top row.
inline bool IsExtendedScanCode(std::uint8_t code) {
  constexpr std::uint8_t kLastAltF = scan::kAltF1 + 9;
  constexpr std::uint8_t kLastAltTopRow = scan::kAlt1 + 11;
  return IsKeyScanCode(code) || InRange(code, scan::kF1, scan::kF1 + 9) ||
         InRange(code, scan::kShiftF1, kLastAltF) ||
         InRange(code, scan::kCtrlLeft, scan::kCtrlHome) ||
         InRange(code, scan::kAlt1, kLastAltTopRow) || code == scan::kCtrlPageUp ||
         InRange(code, scan::kF11, scan::kCtrlUp) ||
         InRange(code, scan::kCtrlDown, scan::kCtrlDelete) ||
         InRange(code, scan::kAltHome, scan::kAltPageUp) || code == scan::kAltLeft ||
         code == scan::kAltRight || InRange(code, scan::kAltEnd, scan::kAltDelete);
}

}  // namespace console
