// The door's outside input, arbitrary: the caller's telnet bytes, in
// pseudo-random chunks. The first input byte seeds the chunking. (The
// drop file has a target of its own, drop_file_fuzz.)
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "enter_folding.h"
#include "telnet.h"

namespace {

using console::TelnetFilter;

void Require(bool holds) {
  if (!holds) std::abort();
}

struct Filtered {
  std::string data;
  std::string replies;
  bool operator==(const Filtered&) const = default;
};

// The buffers every run reuses.
struct Buffers {
  Filtered whole, chunked, back;
  std::string expected, typed;
};

void FeedWhole(std::string_view bytes, Filtered& out) {
  TelnetFilter filter;
  filter.Greeting();
  out.data.clear();
  out.replies.clear();
  filter.Feed(bytes, out.data, out.replies);
}

void FeedInChunks(std::string_view bytes, std::uint32_t seed, Filtered& out) {
  TelnetFilter filter;
  filter.Greeting();
  out.data.clear();
  out.replies.clear();
  std::uint32_t state = 0x9E3779B9u ^ seed;
  while (!bytes.empty()) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    std::size_t length = std::min<std::size_t>(state % 9, bytes.size());
    filter.Feed(bytes.substr(0, length), out.data, out.replies);
    bytes.remove_prefix(length);
  }
}

// Every reply is one whole negotiation command, at most one for each
// command that came in.
void CheckReplies(const std::string& replies, std::string_view input) {
  Require(replies.size() % 3 == 0);
  std::size_t commandsIn = 0;
  for (char c : input) commandsIn += static_cast<std::uint8_t>(c) == console::telnet::kIac;
  Require(replies.size() / 3 <= commandsIn);
  for (std::size_t i = 0; i < replies.size(); i += 3) {
    Require(static_cast<std::uint8_t>(replies[i]) == console::telnet::kIac);
    auto verb = static_cast<std::uint8_t>(replies[i + 1]);
    Require(verb >= console::telnet::kWill && verb <= console::telnet::kDont);
  }
}

// What the caller reads back of bytes the door sends: the same, except
// that CR LF and a lone LF are one Enter.
void CheckEscapingRoundTrips(std::string_view bytes, Buffers& buffers) {
  std::string& expected = buffers.expected;
  expected.clear();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    expected += bytes[i] == '\n' ? '\r' : bytes[i];
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  TelnetFilter filter;
  Filtered& back = buffers.back;
  back.data.clear();
  back.replies.clear();
  filter.Feed(console::TelnetEscaped(bytes), back.data, back.replies);
  buffers.typed.clear();
  console::EnterFolding().Feed(back.data, buffers.typed);
  Require(buffers.typed == expected && back.replies.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static Buffers buffers;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  FeedWhole(bytes, buffers.whole);
  Require(buffers.whole.data.size() <= bytes.size());
  CheckReplies(buffers.whole.replies, bytes);
  FeedInChunks(bytes, data[0], buffers.chunked);
  Require(buffers.chunked == buffers.whole);
  CheckEscapingRoundTrips(bytes, buffers);
  return 0;
}
