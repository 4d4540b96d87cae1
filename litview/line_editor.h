#pragma once
// The reader's line editor: the menu choice is typed with it. It keeps one
// buffer for the whole run, so that Ctrl-D and Ctrl-F can bring back what an
// earlier line left there.
#include <cstddef>
#include <string>

#include "console.h"

namespace litview {

class LineEditor {
 public:
  static constexpr std::size_t kLimit = 126;

  explicit LineEditor(console::Console& console);

  // Reads a line at the cursor in the current colour until Enter; returns
  // it without the Enter, the cursor on column 1 of the next row.
  std::string ReadLine();

 private:
  // Appends and echoes `character` if there is room and it is no control
  // character; says whether it did.
  bool Append(std::uint8_t character);
  void RemoveLast();
  void RemoveAll();
  void RecallOne();
  void RecallAll();
  std::string Enter();

  console::Console& console_;
  // What earlier lines left behind them (their characters, the Enter that
  // ended them, removed characters) stays here for recall.
  std::string memory_;
  std::size_t length_ = 0;
};

}  // namespace litview
