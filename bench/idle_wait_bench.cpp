// Processor time of a program waiting for a key on a real pseudo-terminal
// for five seconds: none at all at a steady picture, and at most a clock
// tick at one with a cell that blinks in software (its toggles wake the
// wait about four times a second).
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <thread>

#include "processor_time.h"
#include "spawned_program.h"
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
    bool blinking = state.range(0) == 1;
    console::OutputProfile profile;
    if (blinking) profile.blink = console::BlinkMode::kSoftware;
    console::TerminalDevice device(terminal, profile);
    console::Screen screen;
    screen.SetColour(blinking ? 16 + 7 : 7, 0);
    screen.WriteText("Press a key \xF9\xF9\xF9");
    device.Present(screen);
    std::deque<console::KeyPress> keys;
    bool breakPressed = false;
    for (auto _ : state) {
      std::thread typist([master] {
        std::this_thread::sleep_for(bench::Wait(std::chrono::seconds(5)));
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
  state.SetLabel(state.range(0) == 1 ? "blinking in software" : "steady");
}

BENCHMARK(IdleWaitForKey)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
