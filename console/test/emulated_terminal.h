#pragma once
// A terminal emulator (libvterm) that the renderer's bytes are fed to, so
// tests check what a terminal would show rather than the bytes sent.
#include <vterm.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cp437.h"

namespace console_test {

// A cell as shown: PC colour numbers (-1 for the terminal's default colour,
// -2 for a colour outside both palettes), the glyph as UTF-8 ("" for a
// cell that was erased rather than written).
struct ShownCell {
  std::string glyph;
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool bold = false;
  bool foregroundRgb = false;  // sent as 24-bit colour rather than a palette index
  bool backgroundRgb = false;
};

class EmulatedTerminal {
 public:
  EmulatedTerminal(int rows, int columns) : rows_(rows), columns_(columns) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &EmulatedTerminal::OnTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~EmulatedTerminal() { vterm_free(vt_); }
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void Resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
  }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // Rows and columns count from 1.
  ShownCell CellAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    ShownCell shown;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      console::AppendUtf8(shown.glyph, cell.chars[i]);
    }
    shown.foreground = PcColour(cell.fg, true);
    shown.background = PcColour(cell.bg, false);
    shown.foregroundRgb = VTERM_COLOR_IS_RGB(&cell.fg);
    shown.backgroundRgb = VTERM_COLOR_IS_RGB(&cell.bg);
    shown.blink = cell.attrs.blink != 0;
    shown.bold = cell.attrs.bold != 0;
    return shown;
  }
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
      std::string glyph = CellAt(row, column).glyph;
      text += glyph.empty() ? " " : glyph;
    }
    return text;
  }
  int CursorRow() const { return CursorPosition().row + 1; }
  int CursorColumn() const { return CursorPosition().col + 1; }
  bool CursorVisible() const { return cursorVisible_; }

 private:
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      static_cast<EmulatedTerminal*>(user)->cursorVisible_ = value->boolean != 0;
    }
    return 1;
  }

  static int PcColour(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
      return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
      int index = colour.indexed.idx;
      if (index > 15) return -2;
      int low = index & 7;  // ANSI order has red and blue the other way round
      return (index & 8) | ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
    }
    constexpr std::array<std::uint32_t, 16> kVga = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    std::uint32_t rgb = (std::uint32_t{colour.rgb.red} << 16) |
                        (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
    for (int pc = 0; pc < 16; ++pc) {
      if (kVga[static_cast<std::size_t>(pc)] == rgb) return pc;
    }
    return -2;
  }

  VTermPos CursorPosition() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position;
  }

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int rows_;
  int columns_;
  bool cursorVisible_ = true;
};

}  // namespace console_test
