// Feeds arbitrary bytes to the key decoder in pseudo-random chunks and
// checks what must hold for any input. The first input byte seeds the
// chunking and, by its top bit, picks the input encoding; the rest are the
// terminal's bytes.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "key_decoder.h"
#include "pc_press_rules.h"

namespace {

using console::InputEncoding;
using console::KeyDecoder;
using console::KeyEvent;
using std::chrono::milliseconds;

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
    Require(console::IsExtendedScanCode(press.scan));
  } else {
    Require(press.character < 0x80 && console::IsKeyScanCode(press.scan));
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

// The buffers every run reuses, so that a run allocates next to nothing
// once the fuzzer is warm.
struct Buffers {
  std::vector<KeyEvent> whole, chunked, chunkedWithTimeouts, singleEvents;
  std::string single;
};

void FeedWhole(std::string_view bytes, InputEncoding encoding, std::vector<KeyEvent>& events) {
  KeyDecoder decoder(encoding);
  decoder.Feed(bytes);
  decoder.Tick(KeyDecoder::kEscapeTimeout);
  Require(!decoder.HasPending());
  events.clear();
  decoder.TakeInto(events);
}

// Chunks of 0-8 bytes with pauses that stay short of the timeout when
// `pausesMayTimeOut` is false, so the result must match FeedWhole.
void FeedInChunks(std::string_view bytes, InputEncoding encoding, Chunker& chunker,
                  bool pausesMayTimeOut, std::vector<KeyEvent>& events) {
  KeyDecoder decoder(encoding);
  events.clear();
  const auto longestPause =
      static_cast<std::uint32_t>(KeyDecoder::kEscapeTimeout.count()) + (pausesMayTimeOut ? 5 : 0);
  while (!bytes.empty()) {
    std::size_t length = std::min<std::size_t>(chunker.Next(9), bytes.size());
    decoder.Feed(bytes.substr(0, length));
    bytes.remove_prefix(length);
    decoder.Tick(milliseconds{chunker.Next(longestPause)});
    decoder.TakeInto(events);
  }
  decoder.Tick(KeyDecoder::kEscapeTimeout);
  Require(!decoder.HasPending());
  decoder.TakeInto(events);
}

// Without ESC (and, in UTF-8, without bytes beyond ASCII) every byte is a
// key of its own.
void CheckSingleBytesAreOneEventEach(std::string_view bytes, InputEncoding encoding,
                                     Buffers& buffers) {
  std::string& single = buffers.single;
  single.clear();
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte == console::ascii::kEscape) continue;
    if (byte < 0x80 || encoding == InputEncoding::kCp437) single += c;
  }
  FeedWhole(single, encoding, buffers.singleEvents);
  Require(buffers.singleEvents.size() == single.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static Buffers buffers;
  Chunker chunker(data[0]);
  const InputEncoding encoding = (data[0] & 0x80) ? InputEncoding::kCp437 : InputEncoding::kUtf8;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  FeedWhole(bytes, encoding, buffers.whole);
  for (const KeyEvent& event : buffers.whole) CheckEvent(event);
  FeedInChunks(bytes, encoding, chunker, false, buffers.chunked);
  Require(buffers.chunked == buffers.whole);
  FeedInChunks(bytes, encoding, chunker, true, buffers.chunkedWithTimeouts);
  for (const KeyEvent& event : buffers.chunkedWithTimeouts) CheckEvent(event);
  CheckSingleBytesAreOneEventEach(bytes, encoding, buffers);
  return 0;
}
