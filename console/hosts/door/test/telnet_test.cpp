/*
 * Feeds telnet byte streams to TelnetFilter and compares the two things that come out: the
 * caller's typed data and the replies to the caller's terminal. Each row of the input table runs
 * twice, whole and one byte at a time, and both runs must give the same strings. Comparisons go
 * through Shown, so that a failure prints hex. The last two tests cover the outgoing side: the
 * greeting and the escaping of output.
 */
#include "telnet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace console {
namespace {

using namespace telnet;

constexpr char kIacByte = '\xff';
constexpr std::uint8_t kTerminalType = 24;
constexpr std::uint8_t kWindowSize = 31;
constexpr std::uint8_t kStatus = 5;
constexpr std::uint8_t kAreYouThere = 246;
constexpr std::uint8_t kGoAhead = 249;

// The casts are needed because braces do not allow narrowing a std::uint8_t to char.
std::string Command(std::uint8_t verb, std::uint8_t option) {
  return {kIacByte, static_cast<char>(verb), static_cast<char>(option)};
}
std::string Command(std::uint8_t verb) { return {kIacByte, static_cast<char>(verb)}; }

std::string Shown(const std::string& bytes) {
  std::string shown;
  for (char c : bytes) {
    char hex[8];
    // Without the cast, where char is signed, 0xFF would widen to a negative int and no longer
    // print as FF.
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(c));
    shown += hex;
  }
  return shown;
}

struct FilterCase {
  const char* what;
  std::string input;
  std::string data;
  std::string replies;
};

// Every case starts after the door's greeting, as a real connection does.
void ExpectFilters(const FilterCase& c, bool byteByByte) {
  TelnetFilter filter;
  // Puts the door's offers on record, so that the caller's DO ECHO counts as an answer. The
  // returned bytes are dropped, so `replies` holds only what Feed adds.
  filter.Greeting();
  std::string data, replies;
  if (byteByByte) {
    // The filter must remember an unfinished command between calls, such as an IAC whose verb
    // comes with the next byte.
    for (char byte : c.input) filter.Feed(std::string_view(&byte, 1), data, replies);
  } else {
    filter.Feed(c.input, data, replies);
  }
  const char* how = byteByByte ? " (byte by byte)" : " (whole)";
  EXPECT_EQ(Shown(data), Shown(c.data)) << c.what << how;
  EXPECT_EQ(Shown(replies), Shown(c.replies)) << c.what << how;
}

// In the row of the refused offer, DONT ECHO ends the offer silently, the first DO ECHO draws WILL
// ECHO, and the second finds the option in force and draws nothing.
TEST(TelnetFilter, InputTable) {
  const FilterCase cases[] = {
      {"typed bytes pass", "ab\x82z", "ab\x82z", ""},
      {"IAC IAC is 0xFF",
       "a\xff\xff"
       "b",
       "a\xff"
       "b",
       ""},
      {"CR LF and CR NUL pass as they came", "a\r\nb\r" + std::string(1, '\0'),
       "a\r\nb\r" + std::string(1, '\0'), ""},
      {"CR then IAC IAC", "\r\xff\xff", "\r\xff", ""},
      {"the answers to the door's offers need none",
       Command(kDo, kEcho) + Command(kDo, kSuppressGoAhead) + Command(kDo, kBinary) +
           Command(kWill, kBinary) + "x",
       "x", ""},
      {"the caller's other options are refused",
       Command(kWill, kWindowSize) + Command(kWill, kTerminalType), "",
       Command(kDont, kWindowSize) + Command(kDont, kTerminalType)},
      {"other options of the door are refused", Command(kDo, kStatus), "", Command(kWont, kStatus)},
      {"refusing what was never on needs no answer", Command(kDont, kStatus) + Command(kWont, 7),
       "", ""},
      {"a refused offer can be asked for later",
       Command(kDont, kEcho) + Command(kDo, kEcho) + Command(kDo, kEcho), "",
       Command(kWill, kEcho)},
      {"an option in force is turned off with an answer",
       Command(kDo, kSuppressGoAhead) + Command(kDont, kSuppressGoAhead), "",
       Command(kWont, kSuppressGoAhead)},
      {"the caller's suppress-go-ahead is welcome, once",
       Command(kWill, kSuppressGoAhead) + Command(kWill, kSuppressGoAhead) +
           Command(kWont, kSuppressGoAhead),
       "", Command(kDo, kSuppressGoAhead) + Command(kDont, kSuppressGoAhead)},
      {"subnegotiation is dropped", Command(kSb, kTerminalType) + "\x01" + Command(kSe) + "y", "y",
       ""},
      {"IAC IAC inside a subnegotiation",
       Command(kSb, kWindowSize) + std::string("\0P\xff\xff\0\x19", 6) + Command(kSe) + "y", "y",
       ""},
      {"a subnegotiation without SE ends at the next command",
       Command(kSb, kTerminalType) + "abc" + Command(kWill, kWindowSize) + "z", "z",
       Command(kDont, kWindowSize)},
      {"interrupt and break are the break key", Command(kInterruptProcess) + Command(kBreak),
       "\x03\x03", ""},
      {"other commands are dropped",
       Command(kNop) + Command(kAreYouThere) + Command(kGoAhead) + "k", "k", ""},
  };
  for (const FilterCase& c : cases) {
    ExpectFilters(c, false);
    ExpectFilters(c, true);
  }
}

TEST(TelnetFilter, GreetingOffersCharacterMode) {
  TelnetFilter filter;
  EXPECT_EQ(Shown(filter.Greeting()),
            Shown(Command(kWill, kEcho) + Command(kWill, kSuppressGoAhead) +
                  Command(kWill, kBinary) + Command(kDo, kBinary)));
}

// A CR at the end of the input is padded at once, so a CR LF pair must come in one call to stay a
// pair. Literals are split after \xff where a b follows, since b would be read as another hex
// digit.
TEST(TelnetEscaped, DoublesIacAndPadsBareCr) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\xff"
       "b\xff",
       "a\xff\xff"
       "b\xff\xff"},
      {"\r\n", "\r\n"},
      {"\rX", std::string("\r\0X", 3)},
      {"x\r", std::string("x\r\0", 3)},
      {"\x1b[1;31m\xdb", "\x1b[1;31m\xdb"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(TelnetEscaped(c.in)), Shown(c.out)) << Shown(c.in);
}

}  // namespace
}  // namespace console
