#pragma once
// What a Console draws on and reads keys from: the real terminal, or a
// scripted one in tests.
#include <cstddef>
#include <deque>

#include "key.h"
#include "screen.h"

namespace console {

class Device {
 public:
  // The most presses a device lets wait in `keys`: room for a paste into
  // the longest answer field many times over, yet a flood of input stays
  // in the connection (its flow control holds the sender back) instead of
  // in memory.
  static constexpr std::size_t kMostWaitingPresses = 4096;
  // A device reads again once this much room is free, so that a flood is
  // taken in reads of a useful size rather than a byte at a time.
  static constexpr std::size_t kRoomWorthARead = kMostWaitingPresses / 4;

  // The room left in `keys`: 0 when there is not enough for a read.
  static std::size_t RoomToRead(const std::deque<KeyPress>& keys) {
    std::size_t room = keys.size() < kMostWaitingPresses ? kMostWaitingPresses - keys.size() : 0;
    return room >= kRoomWorthARead ? room : 0;
  }

  virtual ~Device() = default;
  // Makes the display show `screen`. Called before every wait for a key
  // and at the end, never in between.
  virtual void Present(const Screen& screen) = 0;
  // Moves the presses that have arrived into `keys` (never beyond
  // kMostWaitingPresses) and notes a break key in `breakPressed`. With
  // `wait`, blocks until at least one press or a break has arrived;
  // without, never blocks.
  virtual void Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) = 0;
  // Asks for an 80 x 25 display (the text-mode reset).
  virtual void RequestTextMode() {}
};

}  // namespace console
