#include "choice_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace litview {
namespace {

struct NumberCase {
  std::string word;
  std::optional<std::int64_t> number;
};

TEST(ParseNumber, AcceptsSignedDecimalAndHexadecimalWords) {
  const NumberCase cases[] = {
      {"7", 7},  {"+2", 2},    {"-1", -1},  {"0005", 5},
      {"$6", 6}, {"$fF", 255}, {"-$1", -1}, {"+$A", 10},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.word), c.number) << c.word;
}

TEST(ParseNumber, RejectsWordsThatAreNotNumbers) {
  const std::string words[] = {"",    "+",   "-",   "$",   "+$", "5x",  "x5",   "$G",  "$5g",
                               "+-5", "--5", "$-5", "$$5", "5$", "1.5", "0x10", "\xB3"};
  for (const auto& word : words) EXPECT_EQ(ParseNumber(word), std::nullopt) << word;
}

TEST(ParseNumber, KeepsDecimalsInTheSigned32BitRangeAndHexadecimalsIn32Bits) {
  const NumberCase cases[] = {
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483648", -2147483648LL},
      {"-2147483649", std::nullopt},
      {"+2147483648", std::nullopt},
      {"99999999999999999999999999999999", std::nullopt},  // would overflow 64 bits too
      {"00000000000000000000000000000007", 7},
      {"$FFFFFFFF", 4294967295LL},
      {"$100000000", std::nullopt},
      {"-$FFFFFFFF", -4294967295LL},
      {"$0000000000000000000000000000001", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.word), c.number) << c.word;
}

struct ChoiceCase {
  std::string line;
  std::optional<std::int16_t> choice;
};

TEST(ParseChoice, TakesTheFirstWordAndDiscardsTheRest) {
  const ChoiceCase cases[] = {
      {"5", 5},
      {"  5", 5},
      {"5 and more", 5},
      {"  +2   $6", 2},
      {"5x 3", std::nullopt},  // the first word decides, even when it is not a number
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseChoice(c.line), c.choice) << '"' << c.line << '"';
}

TEST(ParseChoice, RefusesNumbersOutsideThe16BitChoiceRatherThanWrappingThem) {
  const ChoiceCase cases[] = {
      {"32767", 32767},
      {"32768", std::nullopt},
      {"-32768", -32768},
      {"-32769", std::nullopt},
      {"$7FFF", 32767},
      {"$8000", std::nullopt},
      {"-$8000", -32768},
      {"65537", std::nullopt},  // 65537 would wrap to 1
      {"$FFFFFFFF", std::nullopt},
      {"-65535", std::nullopt},  // -65535 would wrap to 1
  };
  for (const auto& c : cases) EXPECT_EQ(ParseChoice(c.line), c.choice) << c.line;
}

TEST(ParseChoice, OnlyTheFirst32CharactersOfTheWordCount) {
  std::string atTheLimit = std::string(31, '0') + "3";
  EXPECT_EQ(ParseChoice(atTheLimit), 3);
  EXPECT_EQ(ParseChoice("  " + atTheLimit + " more"), 3);
  EXPECT_EQ(ParseChoice(atTheLimit + "x"), 3);            // the remainder is discarded
  EXPECT_EQ(ParseChoice(std::string(32, '0') + "3"), 0);  // the 3 is the 33rd
  EXPECT_EQ(ParseChoice(std::string(32, 'x') + "3"), std::nullopt);
}

}  // namespace
}  // namespace litview
