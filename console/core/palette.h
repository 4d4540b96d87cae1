#pragma once
// The PC text palette and the PC <-> ANSI colour numbering, shared by the
// renderer, the test emulator and the picture tools.
#include <array>
#include <cstdint>

namespace console {

// The VGA text palette in PC colour order, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// PC colours count blue as bit 0 and red as bit 2; ANSI the other way
// round. The bright bit is bit 3 in both, and the swap is its own inverse.
constexpr int SwapPcAnsi(int colour) {
  return (colour & 8) | ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
}

}  // namespace console
