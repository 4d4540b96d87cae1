#include "emulated_terminal.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "palette.h"

namespace testing_support {
namespace {

constexpr int kDefaultColour = -1;
constexpr int kUnknownColour = -2;

using console::kVgaPalette;

int AnsiToPc(int ansi) { return console::SwapPcAnsi(ansi); }

int PcColourOf(const VTermColor& colour, bool isDefault) {
  if (isDefault) return kDefaultColour;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    return colour.indexed.idx < 16 ? AnsiToPc(colour.indexed.idx) : kUnknownColour;
  }
  std::uint32_t rgb = (std::uint32_t{colour.rgb.red} << 16) |
                      (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
  auto found = std::find(kVgaPalette.begin(), kVgaPalette.end(), rgb);
  if (found == kVgaPalette.end()) return kUnknownColour;
  return static_cast<int>(found - kVgaPalette.begin());
}

// Kept apart from the console's own encoder on purpose: the emulator is the
// oracle, so it must not share a fault with the code under test.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
  auto byte = [&](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
  if (codePoint < 0x80) {
    byte(codePoint);
  } else if (codePoint < 0x800) {
    byte(0xC0 | (codePoint >> 6));
    byte(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    byte(0xE0 | (codePoint >> 12));
    byte(0x80 | ((codePoint >> 6) & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  } else {
    byte(0xF0 | (codePoint >> 18));
    byte(0x80 | ((codePoint >> 12) & 0x3F));
    byte(0x80 | ((codePoint >> 6) & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  }
}

bool IsErased(const VTermScreenCell& cell) { return cell.chars[0] == 0; }

std::string GlyphOf(const VTermScreenCell& cell) {
  // The right half of a double-width character has no glyph of its own.
  if (cell.chars[0] == static_cast<std::uint32_t>(-1)) return "";
  if (IsErased(cell)) return " ";
  std::string glyph;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    AppendUtf8(glyph, cell.chars[i]);
  }
  return glyph;
}

VTermPos CursorOf(VTerm* vterm) {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm), &position);
  return position;
}

}  // namespace

// libvterm's callbacks, given the terminal they report on.
struct EmulatorEvents {
  static int OnTerminalProperty(VTermProp property, VTermValue* value, void* user) {
    if (property == VTERM_PROP_CURSORVISIBLE)
      static_cast<EmulatedTerminal*>(user)->cursorVisible_ = value->boolean != 0;
    return 1;
  }

  static void OnReply(const char* bytes, size_t length, void* user) {
    static_cast<EmulatedTerminal*>(user)->replies_(std::string_view(bytes, length));
  }

  static const VTermScreenCallbacks* ScreenCallbacks() {
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks chosen{};
      chosen.settermprop = &OnTerminalProperty;
      return chosen;
    }();
    return &callbacks;
  }
};

EmulatedTerminal::EmulatedTerminal(int rows, int columns, ReplySink replies)
    : vterm_(vterm_new(rows, columns)), replies_(std::move(replies)) {
  vterm_set_utf8(vterm_, 1);
  if (replies_) vterm_output_set_callback(vterm_, &EmulatorEvents::OnReply, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, EmulatorEvents::ScreenCallbacks(), this);
  vterm_screen_reset(screen_, 1);
}

EmulatedTerminal::~EmulatedTerminal() { vterm_free(vterm_); }

void EmulatedTerminal::Feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void EmulatedTerminal::Resize(int rows, int columns) { vterm_set_size(vterm_, rows, columns); }

int EmulatedTerminal::Rows() const {
  int rows = 0;
  int columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  return rows;
}

int EmulatedTerminal::Columns() const {
  int rows = 0;
  int columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  return columns;
}

ShownCell EmulatedTerminal::CellAt(int row, int column) const {
  if (row < 1 || row > Rows() || column < 1 || column > Columns()) {
    throw std::out_of_range("cell " + std::to_string(row) + "," + std::to_string(column) +
                            " is outside the terminal");
  }
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  ShownCell shown;
  shown.glyph = GlyphOf(cell);
  shown.erased = IsErased(cell);
  shown.foreground = PcColourOf(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  shown.background = PcColourOf(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  shown.foregroundRgb = VTERM_COLOR_IS_RGB(&cell.fg);
  shown.backgroundRgb = VTERM_COLOR_IS_RGB(&cell.bg);
  shown.blink = cell.attrs.blink != 0;
  shown.bold = cell.attrs.bold != 0;
  return shown;
}

std::string EmulatedTerminal::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= Columns(); ++column) text += CellAt(row, column).glyph;
  return text;
}

int EmulatedTerminal::CursorRow() const { return CursorOf(vterm_).row + 1; }

int EmulatedTerminal::CursorColumn() const { return CursorOf(vterm_).col + 1; }

bool EmulatedTerminal::CursorVisible() const { return cursorVisible_; }

}  // namespace testing_support
