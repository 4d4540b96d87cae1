#pragma once
// Terminal input bytes -> PC key presses. Pure: no I/O and no clock; the
// caller feeds bytes and tells it how much time has passed.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "key.h"

namespace console {

struct KeyEvent {
  enum class Kind { kPress, kBreak };
  Kind kind = Kind::kPress;
  KeyPress press;  // meaningful for kPress
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

class KeyDecoder {
 public:
  // How long a lone Escape waits for the rest of a sequence before it counts
  // as the Escape key.
  static constexpr std::chrono::milliseconds kEscapeTimeout{25};

  // Bytes as they arrived; a sequence may be split across calls.
  void Feed(std::string_view bytes);
  // `elapsed` has passed since the last Feed with no new byte. Once it
  // reaches kEscapeTimeout a pending lone Escape (or an unfinished
  // sequence) is resolved.
  void Tick(std::chrono::milliseconds elapsed);
  // True while bytes wait for more input or for the timeout.
  bool HasPending() const { return !pending_.empty(); }
  // The decoded events, oldest first; clears them.
  std::vector<KeyEvent> Take();

 private:
  std::string pending_;
  std::vector<KeyEvent> events_;
};

}  // namespace console
