#pragma once
// The console device for a BBS door: the caller's connection (the socket
// the board handed over, or standard input and output) in place of a
// terminal. There is no size to ask: the caller's terminal is an 80 x 25
// ANSI terminal in code page 437, which is what the picture is drawn for.
// A connection that is a terminal (a board's pseudo-terminal) is put in raw
// mode for the run. Telnet is spoken as the link says: fully, quietly (the
// caller's commands consumed and answered and 0xFF escaped, but no offers
// of the door's own), or not at all. The caller's
// time on the board is a limit, and so are the minutes without a key:
// when either runs out, or the caller hangs up, the program ends. Waiting
// is a poll() that times out only at the idle limit (or a lone Escape's
// wait for more); the time
// limit arrives as a timer signal through the same wake-up pipe as the
// terminating signals, so a write to a caller who reads nothing ends at
// the limit at the latest.
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "device.h"
#include "door_limits.h"
#include "door_signals.h"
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

struct DoorLink {
  int inputFd = 0;
  int outputFd = 1;
  TelnetUse telnet = TelnetUse::kFull;
};

class DoorDevice : public Device {
 public:
  // Exit status of a program whose caller hung up.
  static constexpr int kHangUpStatus = 1;

  // The code page 437 profile a BBS terminal gets: raw code page 437 bytes,
  // ANSI-BBS colours, SGR 5 for blink, only the sequences every such
  // terminal knows.
  static OutputProfile CallerProfile();

  // Takes over `link` (it stays open; its file status flags and, for a
  // terminal, its settings are restored at the end, a crash included) and
  // the signals a door answers to. Once `limits.time` has passed, or
  // `limits.idle` without a key, the next look for a key ends the program
  // with `timeUpStatus`. `now` is the clock of the idle limit and of the
  // pause after the last line (a test's own, for one).
  DoorDevice(DoorLink link, DoorLimits limits, int timeUpStatus,
             std::function<DoorClock::time_point()> now = DoorClock::now);
  ~DoorDevice() override;
  DoorDevice(const DoorDevice&) = delete;
  DoorDevice& operator=(const DoorDevice&) = delete;

  void Present(const Screen& screen) override;
  // Throws ProgramEnd with kHangUpStatus when the caller has hung up (on a
  // terminal, 128 + SIGHUP, ending the program by SIGHUP), with
  // `timeUpStatus` when the time limit has run out, and with 128 plus the
  // signal number for SIGTERM, SIGHUP or SIGQUIT (see EndSignal), and with
  // `timeUpStatus` when the idle limit has run out. SIGINT
  // and the caller's Ctrl-C are the break key. Reads nothing while `keys`
  // holds kMostWaitingPresses, so a flood waits in the connection.
  void Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) override;
  // Leaves the last picture with attributes reset, autowrap on and the
  // cursor at the program's cursor; the line that says why the program
  // ended early, if it did, goes below the picture, which moves up a row
  // as on a terminal of 25 rows. Safe to call twice.
  void Close();

  // The terminating signal the program ends by, also one that arrived
  // after the last look; 0 for none.
  int EndSignal() const { return endSignal_ != 0 ? endSignal_ : signals_.PendingEndSignal(); }

 private:
  void Start();
  // Picture bytes, escaped for telnet.
  void SendData(std::string_view bytes);
  // Telnet commands, as they are.
  void SendRaw(std::string_view bytes);
  // True when a break arrived.
  bool ActOnSignals(bool& breakPressed);
  // Reads at most `room` bytes, or only looks for a hang-up when there is
  // no room worth a read.
  void ReadInput(std::size_t room);
  // Reads at most `room` bytes into `typed` as keys; false when the caller
  // has hung up.
  bool ReadTyped(std::size_t room, std::string& typed);
  void LetTheLineBeRead();
  void EnterRawMode();
  void Wait(bool forInput);
  [[noreturn]] void EndByHangUp();
  [[noreturn]] void End(int status, std::string_view lineToCaller);

  DoorSignals signals_;
  DoorLink link_;
  int outputFlags_;
  int terminalFd_ = -1;         // the connection's terminal, in raw mode; -1 for none
  termios terminalSettings_{};  // as the board left it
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
