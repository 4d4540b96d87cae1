#pragma once
// Key bytes as a device receives them -> the console's key queue: the key
// decoder together with the clock it needs to tell a lone Escape from the
// start of a sequence.
#include <chrono>
#include <deque>
#include <optional>
#include <string_view>

#include "key.h"
#include "key_decoder.h"

namespace console {

class KeyInput {
 public:
  explicit KeyInput(InputEncoding encoding = InputEncoding::kUtf8) : decoder_(encoding) {}

  void Feed(std::string_view bytes);
  // Settles a lone Escape whose timeout has passed, then moves the decoded
  // presses into `keys` while it holds fewer than `most`, and a break into
  // `breakPressed`; true when anything arrived. Presses that find no room
  // wait here, in order.
  bool MoveInto(std::deque<KeyPress>& keys, bool& breakPressed,
                std::size_t most = static_cast<std::size_t>(-1));
  // Decoded events that found no room yet.
  bool HasWaiting() const { return !waiting_.empty(); }
  // How long a wait for input may last before a lone Escape has to be
  // settled; nullopt for no limit.
  std::optional<std::chrono::milliseconds> WaitTimeout() const;

 private:
  using Clock = std::chrono::steady_clock;

  KeyDecoder decoder_;
  std::deque<KeyEvent> waiting_;
  Clock::time_point lastInput_;
};

}  // namespace console
