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

// Unicode's table of well-formed UTF-8 sequences, by lead byte: the range
// the second byte must fall in (which rules out overlong forms, surrogates
// and code points past U+10FFFF); every later byte is 80-BF. C2 80-9F, the
// C1 controls, is left out as well.
struct LeadBytes {
  std::uint8_t first;
  std::uint8_t last;
  std::uint8_t secondLow;
  std::uint8_t secondHigh;
  std::size_t length;
};
constexpr LeadBytes kWellFormed[] = {
    {0xC2, 0xC2, 0xA0, 0xBF, 2}, {0xC3, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
    {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
    {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

// The length of the well-formed UTF-8 sequence at the start of `text` that
// is not a C1 control, or 0.
std::size_t PrintableSequence(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  for (const LeadBytes& lead : kWellFormed) {
    if (byte(0) < lead.first || byte(0) > lead.last) continue;
    if (text.size() < lead.length || byte(1) < lead.secondLow || byte(1) > lead.secondHigh)
      return 0;
    for (std::size_t i = 2; i < lead.length; ++i) {
      if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    return lead.length;
  }
  return 0;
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
