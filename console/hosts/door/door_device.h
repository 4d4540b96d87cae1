#pragma once
// The console device for a BBS door on POSIX: the session (door_session.h)
// on the caller's connection, the socket the board handed over or
// standard input and output, as a DescriptorLink (descriptor_link.h).
#include <chrono>
#include <functional>

#include "door_session.h"

namespace console {

// The descriptors a door talks to its caller on, and who speaks telnet.
struct DoorLink {
  int inputFd = 0;
  int outputFd = 1;
  TelnetUse telnet = TelnetUse::kFull;
};

class DoorDevice : public DoorSession {
 public:
  // Takes over `link` (it stays open; its file status flags and, for a
  // terminal, its settings are restored at the end, a crash included) and
  // the signals a door answers to: SIGINT is the break key; SIGTERM,
  // SIGHUP and SIGQUIT end the program with 128 plus the signal number.
  // Once `limits.time` has passed, or `limits.idle` without a key, the
  // next look for a key ends the program with `timeUpStatus`.
  DoorDevice(DoorLink link, DoorLimits limits, int timeUpStatus,
             std::function<DoorClock::time_point()> now = DoorClock::now);
};

}  // namespace console
