#pragma once
// The reading of a compiled terminfo entry, as term(5) lays it out, on its
// own: bytes in, the capabilities the renderer asks for out. Pure, for any
// bytes (the file comes from a folder the user controls).
#include <optional>
#include <span>

#include "profile.h"

namespace console {

// nullopt where the entry is not well formed or has anything out of the
// ordinary (libtinfo then decides); the safe set (all false) for an entry
// libtinfo would not set up, a generic or hard-copy terminal.
std::optional<Capabilities> ParseTerminfoEntry(std::span<const unsigned char> bytes);

}  // namespace console
