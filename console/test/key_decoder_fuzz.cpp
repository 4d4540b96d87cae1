// Feeds arbitrary bytes to the key decoder in pseudo-random chunks and
// checks what must hold for any input. The first input byte seeds the
// chunking; the rest are the terminal's bytes.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "key_decoder.h"

namespace {

using console::KeyDecoder;
using console::KeyEvent;
using std::chrono::milliseconds;

// Scan codes a PC keyboard reports for presses: the main block without
// the modifier keys, F1-F10, the keypad, Alt+top row, F11 and F12.
bool IsPcScanCode(std::uint8_t scan) {
  if (scan == 0x1D || scan == 0x2A || scan == 0x36 || scan == 0x38) return false;
  return (scan >= 0x01 && scan <= 0x39) || (scan >= 0x3B && scan <= 0x44) ||
         (scan >= 0x47 && scan <= 0x53) || (scan >= 0x78 && scan <= 0x83) || scan == 0x85 ||
         scan == 0x86;
}

void Require(bool holds) {
  if (!holds) std::abort();
}

void CheckEvent(const KeyEvent& event) {
  if (event.kind == KeyEvent::Kind::kBreak) return;
  const console::KeyPress press = event.press;
  if (press.scan == 0) {
    // Only UTF-8 gives scan code 0, and printable ASCII never comes that way.
    Require(press.character != 0);
    Require(press.character < 0x20 || press.character > 0x7E);
  } else {
    Require(IsPcScanCode(press.scan));
  }
}

class Chunker {
 public:
  // Never zero, which xorshift could not leave.
  explicit Chunker(std::uint8_t seed) : state_(0x9E3779B9u ^ seed) {}
  std::uint32_t Next(std::uint32_t bound) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ % bound;
  }

 private:
  std::uint32_t state_;
};

std::vector<KeyEvent> FeedWhole(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Tick(KeyDecoder::kEscapeTimeout);
  Require(!decoder.HasPending());
  return decoder.Take();
}

// Chunks of 0-8 bytes with pauses that stay short of the timeout when
// `pausesMayTimeOut` is false, so the result must match FeedWhole.
std::vector<KeyEvent> FeedInChunks(std::string_view bytes, Chunker& chunker,
                                   bool pausesMayTimeOut) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  const auto longestPause =
      static_cast<std::uint32_t>(KeyDecoder::kEscapeTimeout.count()) + (pausesMayTimeOut ? 5 : 0);
  while (!bytes.empty()) {
    std::size_t length = std::min<std::size_t>(chunker.Next(9), bytes.size());
    decoder.Feed(bytes.substr(0, length));
    bytes.remove_prefix(length);
    decoder.Tick(milliseconds{chunker.Next(longestPause)});
    for (const KeyEvent& event : decoder.Take()) events.push_back(event);
  }
  decoder.Tick(KeyDecoder::kEscapeTimeout);
  Require(!decoder.HasPending());
  for (const KeyEvent& event : decoder.Take()) events.push_back(event);
  return events;
}

// Without ESC and non-ASCII bytes every byte is a key of its own.
void CheckPlainAsciiIsOneEventPerByte(std::string_view bytes) {
  std::string plain;
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80 && byte != 0x1B) plain += c;
  }
  Require(FeedWhole(plain).size() == plain.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Chunker chunker(data[0]);
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<KeyEvent> whole = FeedWhole(bytes);
  for (const KeyEvent& event : whole) CheckEvent(event);
  Require(FeedInChunks(bytes, chunker, false) == whole);
  for (const KeyEvent& event : FeedInChunks(bytes, chunker, true)) CheckEvent(event);
  CheckPlainAsciiIsOneEventPerByte(bytes);
  return 0;
}
