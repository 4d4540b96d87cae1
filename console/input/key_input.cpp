/*
 * Gives the clockless decoder its sense of time: Feed stamps the arrival of bytes, MoveInto turns
 * the time since that stamp into the tick that settles a lone Escape, and WaitTimeout tells a
 * caller how long it may sleep before calling MoveInto again.
 */
#include "key_input.h"

namespace console {

using std::chrono::milliseconds;

void KeyInput::Feed(std::string_view bytes) {
  // An empty read must not renew the stamp, or repeated ones would keep postponing a pending
  // Escape.
  if (bytes.empty()) return;
  decoder_.Feed(bytes);
  lastInput_ = Clock::now();
}

bool KeyInput::MoveInto(std::deque<KeyPress>& keys, bool& breakPressed, std::size_t most) {
  if (decoder_.HasPending()) {
    auto elapsed = std::chrono::duration_cast<milliseconds>(Clock::now() - lastInput_);
    if (elapsed >= KeyDecoder::kEscapeTimeout) decoder_.Tick(elapsed);
  }
  for (const KeyEvent& event : decoder_.Take()) waiting_.push_back(event);
  bool arrived = false;
  // Order is kept even for a break: while `keys` is full, a break waits too.
  while (!waiting_.empty() && keys.size() < most) {
    const KeyEvent& event = waiting_.front();
    if (event.kind == KeyEvent::Kind::kBreak) {
      breakPressed = true;
    } else {
      keys.push_back(event.press);
    }
    waiting_.pop_front();
    arrived = true;
  }
  return arrived;
}

std::optional<milliseconds> KeyInput::WaitTimeout() const {
  if (!decoder_.HasPending()) return std::nullopt;
  auto remaining = KeyDecoder::kEscapeTimeout - (Clock::now() - lastInput_);
  // Past the timeout with bytes still pending, only more input can help.
  if (remaining <= Clock::duration::zero()) return std::nullopt;
  // Rounded up, since 0.4 ms cut to 0 would wake the caller before the timeout has passed.
  return std::chrono::ceil<milliseconds>(remaining);
}

}  // namespace console
