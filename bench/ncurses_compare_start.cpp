// The first picture after exec: both programs against `dialog --msgbox`
// (and /bin/echo as the floor of fork, exec and a pseudo-terminal), each
// started on a fresh 80 x 25 pseudo-terminal with TERM=xterm-256color and
// timed until the bytes of its first picture have arrived. Each program's
// first picture is measured once beforehand as everything it writes until
// it falls silent. The runs are interleaved, one of each per iteration, and
// the counters are medians. `*_peak_kB` is the program's peak resident
// memory when its first picture is out (0 if it has already ended).
//
// IdleFiveSeconds: processor time of each program while it waits at its
// first prompt for five seconds with nobody typing (appgen also with
// software blink, whose prompt blinks meanwhile), read from the scheduler's
// count before and after the wait.
//
// QOR_APPGEN and QOR_LITVIEW, when set, name other builds to measure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "spawned_program.h"

namespace {

using bench::Binary;
using bench::Median;
using bench::Program;
using bench::Started;

std::vector<Program> Programs() {
  return {
      {"appgen", {Binary("QOR_APPGEN", QOR_APPGEN_BINARY)}},
      {"litview", {Binary("QOR_LITVIEW", QOR_LITVIEW_BINARY)}},
      {"dialog", {"/usr/bin/dialog", "--msgbox", "Hello from the benchmark", "6", "40"}},
      {"echo", {"/bin/echo", "hello"}},
  };
}

void FirstPictureAfterExec(benchmark::State& state) {
  std::vector<Program> programs = Programs();
  std::vector<std::size_t> firstPicture;
  try {
    for (const Program& program : programs) {
      Started started(program.argv);
      started.ReadUntil(0, std::chrono::milliseconds(300));
      firstPicture.push_back(started.Received());
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  std::vector<std::vector<double>> times(programs.size());
  std::vector<long> peak(programs.size(), 0);
  for (auto _ : state) {
    for (std::size_t index = 0; index < programs.size(); ++index) {
      Started started(programs[index].argv);
      times[index].push_back(started.ReadUntil(firstPicture[index], {}));
      peak[index] = std::max(peak[index], started.PeakKilobytes());
    }
  }
  double dialog = Median(times[2]);
  for (std::size_t index = 0; index < programs.size(); ++index) {
    std::string name = programs[index].name;
    state.counters[name + "_ms"] = Median(times[index]);
    state.counters[name + "_bytes"] = static_cast<double>(firstPicture[index]);
    state.counters[name + "_peak_kB"] = static_cast<double>(peak[index]);
  }
  state.counters["appgen_vs_dialog"] = Median(times[0]) / dialog;
  state.counters["litview_vs_dialog"] = Median(times[1]) / dialog;
}
BENCHMARK(FirstPictureAfterExec)->Iterations(41)->Unit(benchmark::kMillisecond)->UseRealTime();

void IdleFiveSeconds(benchmark::State& state) {
  std::vector<Program> programs = Programs();
  Program soft = programs[0];
  soft.name = "appgen_soft_blink";
  soft.argv.push_back("--blink=soft");
  std::vector<Program> measured = {programs[0], soft, programs[1]};
  for (auto _ : state) {
    for (const Program& program : measured) {
      Started idle(program.argv);
      idle.ReadUntil(0, std::chrono::milliseconds(300));
      try {
        double before = bench::ProcessorMilliseconds(idle.ProcessId());
        std::this_thread::sleep_for(std::chrono::seconds(5));
        state.counters[std::string(program.name) + "_processor_ms"] =
            bench::ProcessorMilliseconds(idle.ProcessId()) - before;
      } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
      }
    }
  }
}
BENCHMARK(IdleFiveSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
