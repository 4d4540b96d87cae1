// Feeds arbitrary bytes to the key decoder in pseudo-random chunks and
// checks what must hold for any input. The first input byte seeds the
// chunking and, by its top bit, picks the input encoding; the rest are the
// terminal's bytes.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "key_decoder.h"

namespace {

using console::InputEncoding;
using console::KeyDecoder;
using console::KeyEvent;
using std::chrono::milliseconds;

namespace scan = console::scan;

bool InRange(std::uint8_t code, std::uint8_t first, std::uint8_t last) {
  return code >= first && code <= last;
}

// Keys of the main block, the keypad and the separate cursor block, as a
// character key reports them; the modifier keys themselves never arrive.
bool IsKeyScanCode(std::uint8_t code) {
  constexpr std::uint8_t kLeftCtrl = 0x1D, kLeftShift = 0x2A, kRightShift = 0x36, kAlt = 0x38;
  if (code == kLeftCtrl || code == kLeftShift || code == kRightShift || code == kAlt) return false;
  return InRange(code, scan::kEscape, scan::kSpace) || InRange(code, scan::kHome, scan::kDelete);
}

// What a PC reports with character 0: Alt with a character key, Ctrl+2,
// Shift+Tab, the cursor, editing and function keys plain and with
// Shift, Ctrl and Alt, Alt on the top row.
bool IsExtendedScanCode(std::uint8_t code) {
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

void Require(bool holds) {
  if (!holds) std::abort();
}

// What the decoder promises of every press: scan code 0 only for a
// character beyond ASCII, character 0 only with a key's extended code, and
// otherwise an ASCII character with the key that types it.
void CheckEvent(const KeyEvent& event) {
  if (event.kind == KeyEvent::Kind::kBreak) return;
  const console::KeyPress press = event.press;
  if (press.scan == 0) {
    Require(press.character >= 0x80);
  } else if (press.character == 0) {
    Require(IsExtendedScanCode(press.scan));
  } else {
    Require(press.character < 0x80 && IsKeyScanCode(press.scan));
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

std::vector<KeyEvent> FeedWhole(std::string_view bytes, InputEncoding encoding) {
  KeyDecoder decoder(encoding);
  decoder.Feed(bytes);
  decoder.Tick(KeyDecoder::kEscapeTimeout);
  Require(!decoder.HasPending());
  return decoder.Take();
}

// Chunks of 0-8 bytes with pauses that stay short of the timeout when
// `pausesMayTimeOut` is false, so the result must match FeedWhole.
std::vector<KeyEvent> FeedInChunks(std::string_view bytes, InputEncoding encoding, Chunker& chunker,
                                   bool pausesMayTimeOut) {
  KeyDecoder decoder(encoding);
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

// Without ESC (and, in UTF-8, without bytes beyond ASCII) every byte is a
// key of its own.
void CheckSingleBytesAreOneEventEach(std::string_view bytes, InputEncoding encoding) {
  std::string single;
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte == console::ascii::kEscape) continue;
    if (byte < 0x80 || encoding == InputEncoding::kCp437) single += c;
  }
  Require(FeedWhole(single, encoding).size() == single.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Chunker chunker(data[0]);
  const InputEncoding encoding = (data[0] & 0x80) ? InputEncoding::kCp437 : InputEncoding::kUtf8;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<KeyEvent> whole = FeedWhole(bytes, encoding);
  for (const KeyEvent& event : whole) CheckEvent(event);
  Require(FeedInChunks(bytes, encoding, chunker, false) == whole);
  for (const KeyEvent& event : FeedInChunks(bytes, encoding, chunker, true)) CheckEvent(event);
  CheckSingleBytesAreOneEventEach(bytes, encoding);
  return 0;
}
