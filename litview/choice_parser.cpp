#include "choice_parser.h"

#include <limits>

namespace litview {
namespace {

constexpr char kBlank = ' ';

std::optional<int> DigitValue(char character, int base) {
  int value = -1;
  if (character >= '0' && character <= '9') value = character - '0';
  if (character >= 'A' && character <= 'F') value = character - 'A' + 10;
  if (character >= 'a' && character <= 'f') value = character - 'a' + 10;
  if (value < 0 || value >= base) return std::nullopt;
  return value;
}

// Stops at the first digit that would pass `limit`, so a long run of digits
// can never overflow.
std::optional<std::int64_t> ParseDigits(std::string_view digits, int base, std::int64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char character : digits) {
    std::optional<int> digit = DigitValue(character, base);
    if (!digit) return std::nullopt;
    value = value * base + *digit;
    if (value > limit) return std::nullopt;
  }
  return value;
}

}  // namespace

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(kBlank) == std::string_view::npos;
}

std::string_view ChoiceWord(std::string_view line) {
  std::size_t start = line.find_first_not_of(kBlank);
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  return line.substr(0, line.find(kBlank));
}

std::optional<std::int64_t> ParseNumber(std::string_view word) {
  bool negative = false;
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  std::optional<std::int64_t> magnitude;
  if (!word.empty() && word.front() == '$') {
    magnitude = ParseDigits(word.substr(1), 16, std::numeric_limits<std::uint32_t>::max());
  } else {
    // The signed 32-bit range reaches one further below zero than above.
    std::int64_t limit =
        std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    magnitude = ParseDigits(word, 10, limit);
  }
  if (!magnitude) return std::nullopt;
  return negative ? -*magnitude : *magnitude;
}

std::optional<std::int16_t> ParseChoice(std::string_view line) {
  std::string_view word = ChoiceWord(line).substr(0, kChoiceWordLimit);
  std::optional<std::int64_t> number = ParseNumber(word);
  if (!number || *number < std::numeric_limits<std::int16_t>::min() ||
      *number > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(*number);
}

}  // namespace litview
