#include "door_limits.h"

namespace console {

using std::chrono::milliseconds;

IdleClock::IdleClock(milliseconds limit, DoorClock::time_point start)
    : limit_(limit), lastKey_(start) {}

bool IdleClock::IsUp(DoorClock::time_point now) const {
  return limit_ > milliseconds::zero() && now - lastKey_ >= limit_;
}

std::optional<milliseconds> IdleClock::Left(DoorClock::time_point now) const {
  if (limit_ <= milliseconds::zero()) return std::nullopt;
  auto left = lastKey_ + limit_ - now;
  if (left <= DoorClock::duration::zero()) return milliseconds::zero();
  // Rounded up: a wait that ends a little early would only wake to wait again.
  return std::chrono::ceil<milliseconds>(left);
}

}  // namespace console
