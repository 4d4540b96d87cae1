#pragma once
// A console device for tests: key presses arrive in batches, one batch each
// time the program blocks for input, and every presented frame is kept.
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "device.h"
#include "key.h"
#include "screen.h"

namespace testing_support {

// Thrown when the program waits for input and the script has none left, so
// a test ends instead of hanging; the screen stays as it was.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the program waits for a key the script does not have") {}
};

class ScriptedDevice : public console::Device {
 public:
  // One batch: presses typed while the program waits, all waiting together.
  struct Batch {
    std::vector<console::KeyPress> presses;
    bool breakKey = false;  // the break key pressed after the presses
  };

  // Adds a batch of presses (and optionally a break).
  ScriptedDevice& Then(std::vector<console::KeyPress> presses, bool breakKey = false);
  // Adds one batch per press.
  ScriptedDevice& ThenEach(std::vector<console::KeyPress> presses);
  // Adds a batch of text characters (code page 437 bytes), ending in Enter when asked.
  ScriptedDevice& ThenText(std::string_view cp437, bool enter = false);
  ScriptedDevice& ThenBreak() { return Then({}, true); }

  void Present(const console::Screen& screen) override;
  void Collect(std::deque<console::KeyPress>& keys, bool& breakPressed, bool wait) override;
  void RequestTextMode() override { ++textModeRequests; }

  // A break that has already arrived: any Collect, waiting or not, finds it.
  bool breakArrived = false;

  int presents = 0;
  int textModeRequests = 0;
  int blockingWaits = 0;
  console::Screen lastPresented;

 private:
  std::deque<Batch> batches_;
};

// Presses as a PC keyboard reports them.
console::KeyPress Char(char character);
console::KeyPress Extended(std::uint8_t scan);
inline const console::KeyPress kEnter{console::ascii::kEnter, console::scan::kEnter};
inline const console::KeyPress kEscape{console::ascii::kEscape, console::scan::kEscape};
inline const console::KeyPress kBackspace{console::ascii::kBackspace, console::scan::kBackspace};
inline const console::KeyPress kUp{console::ascii::kNul, console::scan::kUp};
inline const console::KeyPress kDown{console::ascii::kNul, console::scan::kDown};
inline const console::KeyPress kLeft{console::ascii::kNul, console::scan::kLeft};
inline const console::KeyPress kRight{console::ascii::kNul, console::scan::kRight};
}  // namespace testing_support
