#include "visible_text.h"

#include <cstdint>
#include <cstdio>

namespace console {
namespace {

void AppendEscape(std::uint8_t byte, std::string& out) {
  switch (byte) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  out += escape;
}

// The length of the well-formed UTF-8 sequence at the start of `text` that
// is not a C1 control, or 0.
std::size_t PrintableSequence(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t lead = byte(0);
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  bool c1Control = lead == 0xC2 && byte(1) < 0xA0;
  return c1Control ? 0 : length;
}

}  // namespace

std::string VisibleText(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    auto byte = static_cast<std::uint8_t>(text.front());
    std::size_t length = 1;
    if (byte >= 0x20 && byte < 0x7F) {
      out += text.front();
    } else if (byte >= 0x80 && (length = PrintableSequence(text)) > 0) {
      out += text.substr(0, length);
    } else {
      length = 1;
      AppendEscape(byte, out);
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace console
