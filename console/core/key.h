#pragma once
// A key press as a PC keyboard reports it.
#include <cstdint>

namespace console {

struct KeyPress {
  std::uint8_t character = 0;  // 0 for keys without one (arrows, function keys, Alt+key)
  std::uint8_t scan = 0;       // PC scan code
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Character codes the programs and the decoder name.
namespace ascii {
inline constexpr std::uint8_t kNul = 0x00;
inline constexpr std::uint8_t kCtrlC = 0x03;
inline constexpr std::uint8_t kBell = 0x07;
inline constexpr std::uint8_t kBackspace = 0x08;  // also Ctrl-H
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kLineFeed = 0x0A;  // Ctrl+Enter
inline constexpr std::uint8_t kEnter = 0x0D;
inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr std::uint8_t kSpace = 0x20;
inline constexpr std::uint8_t kDelete = 0x7F;
}  // namespace ascii

// Scan codes the programs and the decoder name.
namespace scan {
inline constexpr std::uint8_t kEscape = 0x01;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kKeypadMultiply = 0x37;
inline constexpr std::uint8_t kSpace = 0x39;
inline constexpr std::uint8_t kF1 = 59;  // F1-F10 are 59-68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kKeypadMinus = 0x4A;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kKeypadCentre = 0x4C;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kKeypadPlus = 0x4E;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;

// The enhanced keyboard's codes for modified keys; the cursor keys with
// Shift give their plain codes.
inline constexpr std::uint8_t kShiftF1 = 0x54;  // Shift+F1-F10 are 0x54-0x5D
inline constexpr std::uint8_t kCtrlF1 = 0x5E;   // Ctrl+F1-F10 are 0x5E-0x67
inline constexpr std::uint8_t kAltF1 = 0x68;    // Alt+F1-F10 are 0x68-0x71
inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kCtrlEnd = 0x75;
inline constexpr std::uint8_t kCtrlPageDown = 0x76;
inline constexpr std::uint8_t kCtrlHome = 0x77;
inline constexpr std::uint8_t kAlt1 = 0x78;  // Alt on the top row's 1-0, '-' and '=': 0x78-0x83
inline constexpr std::uint8_t kCtrlPageUp = 0x84;
inline constexpr std::uint8_t kShiftF11 = 0x87;
inline constexpr std::uint8_t kShiftF12 = 0x88;
inline constexpr std::uint8_t kCtrlF11 = 0x89;
inline constexpr std::uint8_t kCtrlF12 = 0x8A;
inline constexpr std::uint8_t kAltF11 = 0x8B;
inline constexpr std::uint8_t kAltF12 = 0x8C;
inline constexpr std::uint8_t kCtrlUp = 0x8D;
inline constexpr std::uint8_t kCtrlDown = 0x91;
inline constexpr std::uint8_t kCtrlInsert = 0x92;
inline constexpr std::uint8_t kCtrlDelete = 0x93;
inline constexpr std::uint8_t kAltHome = 0x97;
inline constexpr std::uint8_t kAltUp = 0x98;
inline constexpr std::uint8_t kAltPageUp = 0x99;
inline constexpr std::uint8_t kAltLeft = 0x9B;
inline constexpr std::uint8_t kAltRight = 0x9D;
inline constexpr std::uint8_t kAltEnd = 0x9F;
inline constexpr std::uint8_t kAltDown = 0xA0;
inline constexpr std::uint8_t kAltPageDown = 0xA1;
inline constexpr std::uint8_t kAltInsert = 0xA2;
inline constexpr std::uint8_t kAltDelete = 0xA3;
}  // namespace scan

}  // namespace console
