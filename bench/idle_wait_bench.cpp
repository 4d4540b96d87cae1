// Processor time of a program waiting for a key on a real pseudo-terminal
// for five seconds; the aim is none at all.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <thread>

#include "processor_time.h"
#include "terminal.h"
#include "terminal_device.h"

namespace {

using testing_support::ThreadProcessorMilliseconds;

void IdleWaitForKey(benchmark::State& state) {
  int master = -1, slave = -1;
  winsize size{25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  double processor = 0;
  {
    console::Terminal terminal(slave, slave, false);
    terminal.EnterRawMode();
    console::TerminalDevice device(terminal, console::ColourMode::kAnsi16);
    std::deque<console::KeyPress> keys;
    bool breakPressed = false;
    for (auto _ : state) {
      std::thread typist([master] {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        if (write(master, "k", 1) != 1) std::abort();
      });
      double before = ThreadProcessorMilliseconds();
      device.Collect(keys, breakPressed, true);
      processor += ThreadProcessorMilliseconds() - before;
      typist.join();
    }
  }
  close(slave);
  close(master);
  state.counters["processor_ms"] = processor;
}

BENCHMARK(IdleWaitForKey)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
