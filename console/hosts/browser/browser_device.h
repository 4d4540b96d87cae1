#pragma once
// The page as a console device: the screen drawn on the canvas through the
// pixel renderer, keys from the page's key events. Collect(wait) suspends
// the program (Asyncify) until a key arrives or a blink or cursor
// half-cycle ends, so the program bodies run unchanged.
#include <chrono>

#include "device.h"
#include "pixel_renderer.h"

namespace console {

class BrowserDevice : public Device {
 public:
  BrowserDevice();

  void Present(const Screen& screen) override;
  void Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) override;
  // The last picture as it stays once the program has ended: blinking
  // glyphs shown, no cursor, nothing more to animate.
  void Close();

 private:
  std::chrono::nanoseconds SinceStart() const;
  void Draw(VgaPhase phase);

  PixelRenderer renderer_;
  Screen shown_;
  double startMilliseconds_;
};

}  // namespace console
