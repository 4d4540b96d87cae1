// The door's outside input, arbitrary: the caller's telnet bytes, in
// pseudo-random chunks, and the drop file's text. The first input byte
// picks which (its top bit) and seeds the chunking.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "drop_file.h"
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

Filtered FeedWhole(std::string_view bytes) {
  TelnetFilter filter;
  filter.Greeting();
  Filtered out;
  filter.Feed(bytes, out.data, out.replies);
  return out;
}

Filtered FeedInChunks(std::string_view bytes, std::uint32_t seed) {
  TelnetFilter filter;
  filter.Greeting();
  Filtered out;
  std::uint32_t state = 0x9E3779B9u ^ seed;
  while (!bytes.empty()) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    std::size_t length = std::min<std::size_t>(state % 9, bytes.size());
    filter.Feed(bytes.substr(0, length), out.data, out.replies);
    bytes.remove_prefix(length);
  }
  return out;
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
void CheckEscapingRoundTrips(std::string_view bytes) {
  std::string expected;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    expected += bytes[i] == '\n' ? '\r' : bytes[i];
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  TelnetFilter filter;
  Filtered back;
  filter.Feed(console::TelnetEscaped(bytes), back.data, back.replies);
  std::string typed;
  console::EnterFolding().Feed(back.data, typed);
  Require(typed == expected && back.replies.empty());
}

void CheckTelnet(std::string_view bytes, std::uint8_t seed) {
  Filtered whole = FeedWhole(bytes);
  Require(whole.data.size() <= bytes.size());
  CheckReplies(whole.replies, bytes);
  Require(FeedInChunks(bytes, seed) == whole);
  CheckEscapingRoundTrips(bytes);
}

void CheckDropFile(std::string_view text) {
  for (const char* name : {"door32.sys", "DOOR.SYS", "dorinfo1.def", "drop"}) {
    console::DropFileRead read = console::ParseDropFile(name, text);
    Require(read.dropFile.has_value() == read.error.empty());
    if (!read.dropFile) continue;
    const console::DropFile& file = *read.dropFile;
    Require(file.handle >= -1 && file.minutesLeft >= 0);
    Require(file.ansi == file.graphicsFault.empty());
    Require(file.commType == console::CommType::kLocal ||
            file.commType == console::CommType::kSerial ||
            file.commType == console::CommType::kTelnet);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 0x80) {
    CheckDropFile(bytes);
  } else {
    CheckTelnet(bytes, data[0]);
  }
  return 0;
}
