#pragma once
// The console device for a BBS door, the same on every system: the
// caller's terminal is an 80 x 25 ANSI terminal in code page 437, which is
// what the picture is drawn for, so there is no size to ask. Telnet is
// spoken as told: fully, quietly (the caller's commands consumed and
// answered and 0xFF escaped, but no offers of the door's own), or not at
// all. The caller's time on the board is a limit, and so are the minutes
// without a key: when either runs out, or the caller hangs up, the program
// ends. How bytes move, and what ends a wait, is the link's (caller_link.h):
// a wait times out only at the idle limit (or a lone Escape's wait for
// more), and a write to a caller who reads nothing ends at the time limit
// at the latest.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "caller_link.h"
#include "device.h"
#include "door_limits.h"
#include "enter_folding.h"
#include "key_input.h"
#include "profile.h"
#include "renderer.h"
#include "telnet.h"

namespace console {

enum class TelnetUse {
  kOff,    // raw bytes both ways
  kQuiet,  // the caller's telnet, already in character mode: no greeting
  kFull,   // the door negotiates character mode itself
};

class DoorSession : public Device {
 public:
  // Exit status of a program whose caller hung up.
  static constexpr int kHangUpStatus = 1;

  // The code page 437 profile a BBS terminal gets: raw code page 437 bytes,
  // ANSI-BBS colours, SGR 5 for blink, only the sequences every such
  // terminal knows.
  static OutputProfile CallerProfile();

  // Talks to the caller on `link`, which keeps the time limit. Once
  // `limits.idle` has passed without a key the next look for a key ends
  // the program with `timeUpStatus`, as the time limit does. `now` is the
  // clock of the idle limit and of the pause after the last line (a
  // test's own, for one).
  DoorSession(std::unique_ptr<CallerLink> link, TelnetUse telnet, DoorLimits limits,
              int timeUpStatus, std::function<DoorClock::time_point()> now = DoorClock::now);
  ~DoorSession() override;
  DoorSession(const DoorSession&) = delete;
  DoorSession& operator=(const DoorSession&) = delete;

  void Present(const Screen& screen) override;
  // Throws ProgramEnd with kHangUpStatus when the caller has hung up (or
  // 128 plus the link's hang-up signal, ending the program by it), with
  // `timeUpStatus` when the time or the idle limit has run out, and with
  // 128 plus the signal number for a terminating signal (see EndSignal).
  // A break noted by the link and the caller's Ctrl-C are the break key.
  // Reads nothing while `keys` holds kMostWaitingPresses, so a flood waits
  // in the connection.
  void Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) override;
  // Leaves the last picture with attributes reset, autowrap on and the
  // cursor at the program's cursor; the line that says why the program
  // ended early, if it did, goes below the picture, which moves up a row
  // as on a terminal of 25 rows, and stays there for the limits' pause or
  // until a key. Safe to call twice.
  void Close();

  // The terminating signal the program ends by, also one that arrived
  // after the last look; 0 for none.
  int EndSignal() const { return endSignal_ != 0 ? endSignal_ : link_->PendingEndSignal(); }

 private:
  void Start();
  // Picture bytes, escaped for telnet.
  void SendData(std::string_view bytes);
  // Telnet commands, as they are.
  void SendRaw(std::string_view bytes);
  // True when a break arrived.
  bool ActOnNotes(bool& breakPressed);
  // Reads at most `room` bytes, or only looks for a hang-up when there is
  // no room worth a read.
  void ReadInput(std::size_t room);
  // Reads at most `room` bytes into `typed` as keys; false when the caller
  // has hung up.
  bool ReadTyped(std::size_t room, std::string& typed);
  void LetTheLineBeRead();
  void Wait(bool forInput);
  [[noreturn]] void EndByHangUp();
  [[noreturn]] void End(int status, std::string_view lineToCaller);

  std::unique_ptr<CallerLink> link_;
  TelnetUse telnetUse_;
  int timeUpStatus_;
  std::function<DoorClock::time_point()> now_;
  IdleClock idle_;
  std::chrono::milliseconds linePause_;
  Renderer renderer_;
  KeyInput keys_;
  TelnetFilter telnet_;
  EnterFolding enters_;
  std::optional<Screen> shown_;
  std::string lastLine_;  // said to the caller after the last picture
  int endSignal_ = 0;
  bool ending_ = false;  // the program is ending: writes no longer wait
  bool started_ = false;
  bool closed_ = false;
  bool lost_ = false;  // the caller is gone; nothing more is written
};

}  // namespace console
