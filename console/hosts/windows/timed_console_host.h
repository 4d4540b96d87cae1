#pragma once
// A console with a time limit, for a door's sysop at the local console:
// the caller's minutes on the board hold there too. Everything goes to the
// console it wraps; once the limit has passed, the next look for a key
// ends the program (ProgramEnd with the status given), and no wait lasts
// beyond the limit.
#include <chrono>

#include "console_host.h"

namespace console {

class TimedConsoleHost : public ConsoleHost {
 public:
  using Clock = std::chrono::steady_clock;

  TimedConsoleHost(ConsoleHost& console, std::chrono::milliseconds limit, int timeUpStatus);

  ConsoleSize WindowSize() const override { return console_.WindowSize(); }
  void WriteRow(int row, const ConsoleRow& cells) override { console_.WriteRow(row, cells); }
  void WriteCells(const std::vector<ConsoleCell>& cells, ConsoleSize size) override {
    console_.WriteCells(cells, size);
  }
  void PlaceCursor(int row, int column, bool visible) override {
    console_.PlaceCursor(row, column, visible);
  }
  void ReadInput(std::vector<ConsoleKey>& keys, std::size_t room, bool& resized) override {
    console_.ReadInput(keys, room, resized);
  }
  void Wait(std::optional<std::chrono::milliseconds> timeout) override;
  // Throws ProgramEnd with the time-up status once the limit has passed.
  ConsoleNotes TakeNotes() override;
  // Whether the limit ended the program.
  bool TimeRanOut() const { return ranOut_; }

 private:
  ConsoleHost& console_;
  Clock::time_point timeUp_;
  int timeUpStatus_;
  bool ranOut_ = false;
};

}  // namespace console
