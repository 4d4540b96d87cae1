#pragma once
// A bare pseudo-terminal for tests that drive the terminal layer in their
// own process: the test holds the program's end, and a thread drains the
// far end as a terminal emulator would, so that writes never back up; or,
// when not `drained`, a terminal that stopped reading (a frozen ssh
// connection, a paused pane).
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace testing_support {

class PtyPair {
 public:
  explicit PtyPair(int rows = 25, int columns = 80, bool drained = true);
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // The program's end (what a program would have as its terminal).
  int Slave() const { return slave_; }
  // Types `bytes` at the far end.
  void Type(std::string_view bytes) const;
  void Resize(int rows, int columns) const;
  // Everything the far end has received once output has been quiet a while.
  std::string Received();
  // Hangs up: the far end goes away.
  void CloseMaster();

 private:
  void Drain();

  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
};

}  // namespace testing_support
