#pragma once
// A scripted device that keeps every presented frame, for tests that look
// at the screen between two presses.
#include <vector>

#include "scripted_device.h"

namespace appgen::test {

class RecordingDevice : public testing_support::ScriptedDevice {
 public:
  void Present(const console::Screen& screen) override {
    ScriptedDevice::Present(screen);
    frames.push_back(screen);
  }
  std::vector<console::Screen> frames;
};

}  // namespace appgen::test
