#include "scripted_device.h"

#include <utility>

namespace testing_support {

ScriptedDevice& ScriptedDevice::Then(std::vector<console::KeyPress> presses, bool breakKey) {
  batches_.push_back(Batch{std::move(presses), breakKey});
  return *this;
}

ScriptedDevice& ScriptedDevice::ThenEach(std::vector<console::KeyPress> presses) {
  for (auto press : presses) Then({press});
  return *this;
}

ScriptedDevice& ScriptedDevice::ThenText(std::string_view cp437, bool enter) {
  std::vector<console::KeyPress> presses;
  for (char c : cp437) presses.push_back(Char(c));
  if (enter) presses.push_back(kEnter);
  return Then(std::move(presses));
}

void ScriptedDevice::Present(const console::Screen& screen) {
  ++presents;
  lastPresented = screen;
}

void ScriptedDevice::Collect(std::deque<console::KeyPress>& keys, bool& breakPressed, bool wait) {
  if (std::exchange(breakArrived, false)) breakPressed = true;
  if (!wait) return;
  ++blockingWaits;
  if (batches_.empty()) throw ScriptExhausted();
  Batch batch = std::move(batches_.front());
  batches_.pop_front();
  keys.insert(keys.end(), batch.presses.begin(), batch.presses.end());
  if (batch.breakKey) breakPressed = true;
}

console::KeyPress Char(char character) {
  // Scan codes of the US layout are not looked at by the programs; 0 will do
  // for test presses that carry a character.
  return console::KeyPress{static_cast<std::uint8_t>(character), 0};
}

console::KeyPress Extended(std::uint8_t scan) {
  return console::KeyPress{console::ascii::kNul, scan};
}

}  // namespace testing_support
