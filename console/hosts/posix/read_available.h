#pragma once
// Reading what has arrived on a descriptor (a terminal, a caller's socket
// or pipe) without ever waiting.
#include <string>

namespace console {

enum class InputState { kOpen, kHungUp };

// Appends what `fd` holds now to `bytes`, never blocking, and at most
// 64 KiB a call, so that a flood of input cannot keep the program from
// drawing. kHungUp at end of input or an error (EIO from a terminal that
// is gone, a reset connection); what was read before it is appended.
InputState ReadAvailable(int fd, std::string& bytes);

}  // namespace console
