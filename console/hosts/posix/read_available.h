#pragma once
// Reading what has arrived on a descriptor (a terminal, a caller's socket
// or pipe) without ever waiting.
#include <cstddef>
#include <string>

namespace console {

enum class InputState { kOpen, kHungUp };

// Appends what `fd` holds now to `bytes`, never blocking, and at most
// `most` bytes (64 KiB unless told) a call, so that a flood of input cannot
// keep the program from drawing and stays where it is until there is room
// for it. kHungUp at end of input or an error (EIO from a terminal that
// is gone, a reset connection); what was read before it is appended.
// `nonBlocking`: `fd` is known to be O_NONBLOCK, so it is read at once
// instead of asked with poll() first, which saves a system call a key.
inline constexpr std::size_t kMostReadPerCall = 1 << 16;
InputState ReadAvailable(int fd, std::string& bytes, std::size_t most = kMostReadPerCall,
                         bool nonBlocking = false);

}  // namespace console
