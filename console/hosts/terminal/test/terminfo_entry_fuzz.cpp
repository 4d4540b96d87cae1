// A compiled terminfo entry from any bytes. Beyond what the sanitizers
// see (no read outside the bytes), the reader answers only for an entry
// whose header is well formed and whose sections all lie within the bytes,
// and it reads nothing after them: bytes appended to an entry it answers
// for leave the answer as it was.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "terminfo_entry.h"

namespace {

using console::Capabilities;

void Require(bool holds) {
  if (!holds) std::abort();
}

bool operator==(const Capabilities& a, const Capabilities& b) {
  return a.bce == b.bce && a.ech == b.ech && a.el == b.el && a.rep == b.rep && a.blink == b.blink;
}

long Field(std::span<const std::uint8_t> bytes, std::size_t index) {
  long value = bytes[2 * index] | bytes[2 * index + 1] << 8;
  return value >= 0x8000 ? value - 0x10000 : value;
}

// The header's six numbers say the entry's sections fit in the bytes.
bool WellFormed(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12) return false;
  long magic = Field(bytes, 0), names = Field(bytes, 1), flags = Field(bytes, 2);
  long numbers = Field(bytes, 3), strings = Field(bytes, 4), table = Field(bytes, 5);
  if ((magic != 0432 && magic != 01036) || names < 1 || flags < 0 || numbers < 0 ||
      strings < 0 || table < 0) {
    return false;
  }
  long numberSize = magic == 0432 ? 2 : 4;
  long end = 12 + names + flags + (names + flags) % 2 + numberSize * numbers + 2 * strings + table;
  return end <= static_cast<long>(bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  std::optional<Capabilities> whole = console::ParseTerminfoEntry(bytes);
  if (whole) Require(WellFormed(bytes));
  if (size > 0) {
    std::optional<Capabilities> shorter = console::ParseTerminfoEntry(bytes.first(size - 1));
    if (shorter) Require(whole && *whole == *shorter);
  }
  return 0;
}
