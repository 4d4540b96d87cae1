#pragma once
// Terminal recordings in the asciinema v2 format: a header line (a JSON
// object), then one JSON array per output event: [seconds, "o", bytes].
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct CastEvent {
  std::int64_t milliseconds = 0;  // since the start of the recording
  std::string output;             // what the program wrote, UTF-8
  friend bool operator==(const CastEvent&, const CastEvent&) = default;
};

struct Cast {
  int width = 80;
  int height = 25;
  std::int64_t timestamp = 0;  // the start, in seconds since 1970
  std::string title;
  std::vector<CastEvent> events;
  friend bool operator==(const Cast&, const Cast&) = default;
};

std::string CastText(const Cast& cast);

// A recording read back; nullopt unless the header says version 2 with a
// width, a height and a timestamp, and every further line is an output
// event whose time is not before the one above it.
std::optional<Cast> ReadCast(std::string_view text);

}  // namespace tools
