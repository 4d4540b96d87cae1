#pragma once
// What a Console draws on and reads keys from: the real terminal, or a
// scripted one in tests.
#include <deque>

#include "key.h"
#include "screen.h"

namespace console {

class Device {
 public:
  virtual ~Device() = default;
  // Makes the display show `screen`. Called before every wait for a key
  // and at the end, never in between.
  virtual void Present(const Screen& screen) = 0;
  // Moves the presses that have arrived into `keys` and notes a break key
  // in `breakPressed`. With `wait`, blocks until at least one press or a
  // break has arrived; without, never blocks.
  virtual void Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) = 0;
  // Asks for an 80 x 25 display (the text-mode reset).
  virtual void RequestTextMode() {}
};

}  // namespace console
