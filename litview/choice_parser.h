#pragma once
// The menu choice as the reader types it: a pure function of the line, so
// that every odd input can be tried in a table and by the fuzzer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace litview {

// Only this many characters of the word count; the rest of a longer word
// is discarded with the rest of the line.
inline constexpr std::size_t kChoiceWordLimit = 32;

// True when the line holds nothing but blanks (or nothing).
bool IsBlankLine(std::string_view line);

// The first run of non-blanks in the line; empty for a blank line.
std::string_view ChoiceWord(std::string_view line);

// An optional "+" or "-", then decimal digits in the signed 32-bit range,
// or "$" and hexadecimal digits fitting 32 bits. nullopt for anything else.
std::optional<std::int64_t> ParseNumber(std::string_view word);

// The menu choice a line holds: the number of its word (cut to
// kChoiceWordLimit characters) when that is valid and within the 16-bit
// range of the choice. nullopt otherwise, which the menu treats like any
// choice it does not offer.
std::optional<std::int16_t> ParseChoice(std::string_view line);

}  // namespace litview
