#include "enter_folding.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

const std::string kCrNul("\r\0", 2);

// Each Enter a caller's terminal sends is one CR, whole or split at every
// point across reads; a pair's second byte on its own stays what it is.
TEST(EnterFolding, EachWayOfSendingEnterIsOneEnter) {
  struct Case {
    const char* what;
    std::string input;
    std::string typed;
  } cases[] = {
      {"CR LF", "a\r\nb", "a\rb"},
      {"CR NUL", "a" + kCrNul + "b", "a\rb"},
      {"a lone CR", "a\rb", "a\rb"},
      {"a lone LF", "a\nb", "a\rb"},
      {"CR CR LF is two", "\r\r\n", "\r\r"},
      {"LF CR is two", "\n\r", "\r\r"},
      {"LF LF is two", "\n\n", "\r\r"},
      {"a NUL after LF stays", std::string("\n\0", 2), std::string("\r\0", 2)},
      {"CR NUL NUL keeps one NUL", kCrNul + std::string(1, '\0'), std::string("\r\0", 2)},
  };
  for (const Case& c : cases) {
    for (std::size_t split = 0; split <= c.input.size(); ++split) {
      EnterFolding folding;
      std::string typed;
      folding.Feed(std::string_view(c.input).substr(0, split), typed);
      folding.Feed(std::string_view(c.input).substr(split), typed);
      EXPECT_EQ(typed, c.typed) << c.what << ", split at " << split;
    }
  }
}

}  // namespace
}  // namespace console
