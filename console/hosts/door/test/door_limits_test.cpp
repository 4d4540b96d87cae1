// The idle limit on a clock of the test's own: a key starts it again, and
// no limit never runs out.
#include "door_limits.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace console {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

TEST(IdleClock, RunsOutALimitAfterTheLastKey) {
  const DoorClock::time_point start{};
  struct Case {
    const char* what;
    milliseconds limit;
    std::vector<milliseconds> keys;  // after the start
    milliseconds at;
    bool up;
    // Empty means no limit, as distinct from 0ms, a limit that has run out.
    std::optional<milliseconds> left;
  } cases[] = {
      {"no key, just before", 10min, {}, 10min - 1ms, false, 1ms},
      {"no key, at the limit", 10min, {}, 10min, true, 0ms},
      {"no key, long after", 10min, {}, 25h, true, 0ms},
      {"a key starts it again", 10min, {9min}, 10min, false, 9min},
      {"ten minutes after the key", 10min, {9min}, 19min, true, 0ms},
      {"the last of several keys counts", 1min, {10s, 50s, 80s}, 2min, false, 20s},
      {"no limit", 0ms, {}, 100h, false, std::nullopt},
      {"no limit, a key", 0ms, {1s}, 100h, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdleClock idle(c.limit, start);
    // With a 1min limit, the key at 80s moves the end to 140s, which leaves 20s at 2min.
    for (milliseconds key : c.keys) idle.KeyArrived(start + key);
    EXPECT_EQ(idle.IsUp(start + c.at), c.up);
    // What is left stops at zero: 25h into a 10min limit gives 0ms, not a negative wait.
    EXPECT_EQ(idle.Left(start + c.at), c.left);
  }
}

TEST(IdleClock, AWaitRoundedUpEndsNoEarlierThanTheLimit) {
  const DoorClock::time_point start{};
  IdleClock idle(1s, start);
  // At 1.5ms, 998.5ms remain; rounded down to 998ms, a wait would end at 999.5ms, before the
  // limit.
  DoorClock::time_point now = start + std::chrono::microseconds(1500);
  std::optional<milliseconds> left = idle.Left(now);
  ASSERT_TRUE(left);
  EXPECT_EQ(*left, 999ms);
  // One millisecond less lands at 999.5ms, still short of 1s; the full 999ms lands at 1000.5ms.
  EXPECT_FALSE(idle.IsUp(now + *left - 1ms));
  EXPECT_TRUE(idle.IsUp(now + *left));
}

}  // namespace
}  // namespace console
