#pragma once
// Runs a program in a pseudo-terminal and reads what a terminal would show
// through a real terminal emulator library, so end-to-end tests check cells
// (glyph, foreground, background, blink), the cursor and the exit status.
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulated_terminal.h"

namespace testing_support {

struct PtyOptions {
  std::vector<std::string> argv;  // argv[0] is the program path
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";
  std::string colorTerm;                 // COLORTERM; empty leaves it unset
  // Empty: a scratch folder of the program's own, removed when it ends, so
  // that nothing it writes lands among the user's files.
  std::string workingDirectory;
  std::vector<std::string> environment;  // extra NAME=value entries
  bool noControllingTerminal = false;    // run with no terminal at all (pipes)
};

// On a terminal the program runs as a shell runs a job: in a process group
// of its own, the terminal's foreground one, with a stand-in shell as its
// parent in the session, so that SIGTSTP stops it as it would for real
// (the kernel takes no such stop in an orphaned process group).
class PtyProgram {
 public:
  explicit PtyProgram(PtyOptions options);
  ~PtyProgram();  // ends the program if it still runs
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  void Type(std::string_view bytes);
  void Resize(int rows, int columns);
  void Signal(int signalNumber);
  // The program's process id.
  int ProcessId() const;
  // Stops reading what the program writes, as a terminal does that nobody
  // reads (a frozen ssh connection, a paused pane): once the terminal's
  // queue is full the program's writes find no room. Resuming feeds the
  // emulator all that was queued.
  void StopReading();
  void ResumeReading();

  // Reads output until `done()` holds or `timeout` passes; returns whether it held.
  bool WaitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Waits until row `row` contains `utf8`.
  bool WaitForText(int row, std::string_view utf8,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Reads whatever output arrives within `quiet` of silence.
  void Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(100));

  // The emulator's size now.
  int Rows() const;
  int Columns() const;
  // Rows and columns count from 1, as on the PC screen.
  std::string RowText(int row) const;  // UTF-8, whole row
  // All rows, one line each, for failure messages.
  std::string ScreenText() const;
  ShownCell CellAt(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const;

  // Waits for the program to end: its exit status, or 128 + signal number.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // The signal that killed the program, once WaitExit has seen it end; 0
  // before that or when it exited.
  int TerminatingSignal() const;
  // Waits until the program is stopped (SIGTSTP, SIGSTOP) and not continued.
  bool WaitStopped(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // The pseudo-terminal's settings as they are now.
  termios Settings() const;
  // Changes them, as stty would while the program is stopped.
  void ChangeSettings(const termios& settings);
  // Its settings before the program started (a fresh terminal's cooked mode).
  termios SettingsAtStart() const;
  // Feeds bytes to the emulator alone, as if another program (say the shell
  // while this one is stopped) had drawn on the terminal.
  void DrawLocally(std::string_view bytes);
  // Everything the program wrote so far, raw.
  const std::string& Output() const;
  // What the program wrote on standard error when run without a terminal.
  std::string ErrorOutput() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Stops reading and makes the program repaint again and again (by resizing
// the terminal) far past what a terminal queues, so that its output finds
// no room; returns once it has had the time to get stuck there.
void StopReadingWhileItRepaints(PtyProgram& program);

// Path of a built program, from the environment variable the build sets
// for tests (QOR_APPGEN, QOR_LITVIEW, QOR_CONSOLE_PROBE).
std::string ProgramPath(const char* environmentVariable);

}  // namespace testing_support
