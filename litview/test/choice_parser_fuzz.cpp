// Any line typed at the menu: the parser never crashes, and what it accepts
// is a choice in range that reads back as itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "choice_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  std::optional<std::int16_t> choice = litview::ParseChoice(line);
  std::optional<std::int64_t> number = litview::ParseNumber(line);
  // A sign may stand before any 32-bit hexadecimal value.
  constexpr std::int64_t kLargestMagnitude = 4294967295LL;
  if (number && (*number < -kLargestMagnitude || *number > kLargestMagnitude)) __builtin_trap();
  if (choice) {
    // Only the first 32 characters of the word decide.
    std::string_view word = litview::ChoiceWord(line).substr(0, litview::kChoiceWordLimit);
    if (litview::ParseChoice(word) != choice) __builtin_trap();
    if (litview::ParseChoice(std::to_string(*choice)) != choice) __builtin_trap();
  }
  return 0;
}
