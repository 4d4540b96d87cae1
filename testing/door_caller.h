#pragma once
// Plays a BBS caller against a program run as a door: the test starts the
// program with a DOOR32.SYS drop file, holds the caller's end of the
// connection, answers the door's telnet negotiation as a telnet client
// does, and shows what comes back on a code page 437 ANSI terminal: the
// bytes are read as code page 437 and fed to the terminal emulator. The
// connection is the door's own (a socket pair, or the pipes of standard
// I/O, as socat gives them), or goes through the stand-in board
// (stand_in_board.h), which runs the door on a pseudo-terminal or on a
// socket it serves and speaks telnet with the caller itself.
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulated_terminal.h"
#include "stand_in_board.h"

namespace testing_support {

enum class DoorConnection {
  kSocket,       // the caller's telnet connection handed down (comm type 2)
  kStandardIo,   // standard I/O on pipes (comm type 0)
  kBoardPty,     // the board's pseudo-terminal as standard I/O (comm type 2, handle -1)
  kBoardSocket,  // a socket of the board's own server (comm type 2)
  // A listener on a loopback port (socat standing in for the board) that
  // the caller calls, as with telnet; `entry` starts it.
  kLoopbackListener,
};

struct DoorRun {
  std::string program;           // the binary; "--door <drop file>" is added
  std::string workingDirectory;  // the node's folder: the drop file goes here
  DoorConnection connection = DoorConnection::kSocket;
  long minutesLeft = 30;
  int emulation = 1;  // ANSI
  // The drop file is written as door32.sys; this is the name the program
  // is given, and this text replaces the one made from the fields above.
  std::string dropFileName = "door32.sys";
  std::optional<std::string> dropFileText;
  // Options after "--door <drop file>" (for example "--telnet=off").
  std::vector<std::string> options;
  // The name the drop file is written under in the node's folder; empty:
  // none is written (the entry writes its own).
  std::string writtenAs = "door32.sys";
  int node = 17;
  // The board's door entry, when it is not "program --door <drop file>":
  // the command and its arguments, run without a shell, with
  // {dropFileDir}, {dropFilePath} and {node} replaced as the board
  // replaces them. For kLoopbackListener, {port} is the port.
  std::vector<std::string> entry;
  // Where the board starts the door; empty: the node's folder.
  std::string startDirectory;
  // Input flags the board leaves set on its pseudo-terminal on top of its
  // line mode (kBoardPty).
  tcflag_t ptyInputFlags = 0;
  // Signals the board starts the door with ignored.
  std::vector<int> ignoredSignals;
};

// The descriptor number the board hands the socket over on.
inline constexpr int kDoorHandle = 7;

class DoorCaller {
 public:
  explicit DoorCaller(const DoorRun& run);
  ~DoorCaller();  // ends the program if it still runs
  DoorCaller(const DoorCaller&) = delete;
  DoorCaller& operator=(const DoorCaller&) = delete;

  // Sends bytes as the caller's terminal does (telnet already applied);
  // blocks while the connection takes no more.
  void Type(std::string_view bytes);
  // Sends `chunk` `times` times over, from another thread, while the
  // caller keeps reading the door's output; returns once all went out or
  // the door stopped taking input.
  void Flood(std::string_view chunk, std::size_t times);
  // Reads until `done()` holds or `timeout` passes; returns whether it held.
  bool WaitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // The caller's side goes away.
  void HangUp();
  // The board signals the door.
  void Signal(int signalNumber);
  // The exit status, or 128 + signal number; nullopt if still running.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  ShownCell CellAt(int row, int column) const { return terminal_.CellAt(row, column); }
  int CursorRow() const { return terminal_.CursorRow(); }
  int CursorColumn() const { return terminal_.CursorColumn(); }
  bool CursorVisible() const { return terminal_.CursorVisible(); }
  std::string ScreenText() const;
  // The data bytes received (code page 437, telnet commands removed).
  const std::string& Received() const { return received_; }
  // The telnet commands the door sent, as they came.
  const std::string& Commands() const { return commands_; }
  std::string ErrorOutput();
  // The board's own copy of the door's connection (kSocket runs only).
  int BoardEnd() const { return boardEnd_; }
  pid_t Pid() const { return pid_; }
  // The ended door's resource use (wait4): its processor time. (Its
  // ru_maxrss also counts the test's own pages the child had between fork
  // and exec, so it says nothing of the door's memory.)
  const rusage& Usage() const { return usage_; }
  // The running door's own peak memory in KiB since it started (VmHWM of
  // its address space after exec); -1 once it has ended.
  long PeakKilobytes() const;
  // On the board's pseudo-terminal: whether its settings are as the board
  // set them before the door started.
  bool PtySettingsAsBefore() const;

 private:
  void Pump(std::chrono::milliseconds timeout);
  void Take(std::string_view bytes);
  void Answer(unsigned char verb, unsigned char option);
  void Reap();
  void ConnectToListener(int port);
  bool ThroughBoard() const {
    return connection_ == DoorConnection::kBoardPty || connection_ == DoorConnection::kBoardSocket;
  }

  EmulatedTerminal terminal_;
  DoorConnection connection_;
  BoardTelnet board_;
  termios ptySettings_{};
  rusage usage_{};
  pid_t pid_ = -1;
  std::optional<int> exitStatus_;
  int toDoor_ = -1;
  int fromDoor_ = -1;
  int boardEnd_ = -1;
  int errors_ = -1;
  std::string errorText_;
  std::string received_;
  std::string commands_;
  // Telnet state of the caller's client.
  enum class State { kData, kAfterCr, kCommand, kOption, kSub, kSubCommand } state_ = State::kData;
  unsigned char verb_ = 0;
};

}  // namespace testing_support
