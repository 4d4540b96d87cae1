#pragma once
// The limits a door keeps on its caller, apart from any descriptor or
// system clock so that a test can drive them on a clock of its own: the
// minutes the board gives, the minutes without a key after which the
// caller is taken to be gone, and the pause after the line that says why
// the door ended, so that the caller can read it before the board clears
// the screen.
#include <chrono>
#include <optional>
#include <string_view>

namespace console {

using DoorClock = std::chrono::steady_clock;

inline constexpr std::chrono::minutes kDefaultIdleLimit{10};
inline constexpr std::chrono::seconds kLinePause{3};

struct DoorLimits {
  std::chrono::milliseconds time{};                    // the caller's minutes on the board
  std::chrono::milliseconds idle = kDefaultIdleLimit;  // zero: none
  std::chrono::milliseconds linePause = kLinePause;
};

// Said to the caller below the last picture.
inline constexpr std::string_view kTimeUpLine = "Your time on the board is up.";
inline constexpr std::string_view kIdleLine = "You have been idle too long.";

// Time since the caller's last key. Output does not count: a door that
// draws to nobody is still idle.
class IdleClock {
 public:
  // A limit of zero (or less) never runs out.
  IdleClock(std::chrono::milliseconds limit, DoorClock::time_point start);
  void KeyArrived(DoorClock::time_point now) { lastKey_ = now; }
  bool IsUp(DoorClock::time_point now) const;
  // How long a wait may last before the limit is up (zero once it is);
  // nothing when there is no limit.
  std::optional<std::chrono::milliseconds> Left(DoorClock::time_point now) const;

 private:
  std::chrono::milliseconds limit_;
  DoorClock::time_point lastKey_;
};

}  // namespace console
