// Any key event a page could hand over: the first input byte holds the
// modifiers (Shift, Ctrl, Alt, AltGr in its low bits), the rest is
// KeyboardEvent.code, a newline, and KeyboardEvent.key. The translation is
// total, and what it gives is a press the PC's keyboard can report.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "browser_keys.h"
#include "pc_press_rules.h"

namespace {

using console::BrowserKey;
using console::KeyEvent;

void Require(bool holds) {
  if (!holds) std::abort();
}

// Every press comes from a physical key, so it has a scan code: character
// 0 with a code the PC gives so, else the code of a key that types
// characters. A control code comes only from the keys that type one
// (Escape, Backspace, Tab, Enter) or with Ctrl.
void CheckEvent(const KeyEvent& event, const BrowserKey& key) {
  const bool ctrl = key.ctrl && !key.altGraph;
  if (event.kind == KeyEvent::Kind::kBreak) {
    Require(ctrl);
    return;
  }
  const console::KeyPress press = event.press;
  if (press.character == 0) {
    Require(console::IsExtendedScanCode(press.scan));
    return;
  }
  Require(console::IsKeyScanCode(press.scan));
  if (press.character < console::ascii::kSpace && !ctrl) {
    Require(press.character == console::ascii::kEscape ||
            press.character == console::ascii::kBackspace ||
            press.character == console::ascii::kTab || press.character == console::ascii::kEnter);
  }
  Require(press.character != console::ascii::kDelete);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t newline = rest.find('\n');
  BrowserKey key;
  key.code = rest.substr(0, newline);
  key.key = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
  key.shift = data[0] & 1;
  key.ctrl = data[0] & 2;
  key.alt = data[0] & 4;
  key.altGraph = data[0] & 8;

  std::optional<KeyEvent> event = console::PcKeyOf(key);
  if (event) CheckEvent(*event, key);
  // AltGr types characters: Ctrl and Alt held with it change nothing.
  if (key.altGraph) {
    BrowserKey plainAltGraph = key;
    plainAltGraph.ctrl = plainAltGraph.alt = false;
    Require(console::PcKeyOf(plainAltGraph) == event);
  }
  return 0;
}
