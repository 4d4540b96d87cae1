#pragma once
// Raw mode for a terminal, as both Unix hosts need it: the local terminal,
// and a door whose board runs it on a pseudo-terminal. What differs between
// them is whether output processing stays.
#include <termios.h>

namespace console {

enum class OutputProcessing {
  kKept,     // LF still goes out as CR LF: a shell shares the terminal
  kCleared,  // every byte goes out as written (a door's caller gets the bytes)
};

// `original` with no canonical input, no echo, no signals from keys (Ctrl-C
// arrives as its byte), no translation of input at all (no CR/LF mapping,
// no case folding, no stripping to 7 bits, no doubled 0xFF from parity
// marking, breaks neither ignored nor signalled), no flow control either
// way, and 8-bit characters.
termios RawSettings(const termios& original, OutputProcessing output);

// tcsetattr(TCSANOW), tried again when a signal interrupts it (a background
// job is stopped by SIGTTOU and continued); 0 or -1 with errno.
int SetTerminalSettings(int fd, const termios& settings);

}  // namespace console
