// The first picture after exec: both programs against `dialog --msgbox`,
// against the floor of a one-line C++ program linked the same way, and
// against /bin/echo (fork, exec and a pseudo-terminal), each started on a
// fresh 80 x 25 pseudo-terminal with TERM=xterm-256color and timed until
// the bytes of its first picture have arrived. The programs of this build
// (static in the release preset) are measured with their floor, and the
// packaged, shared-linked ones (QOR_PACKAGED_BUILD, when built) with theirs.
// Each program's first picture is measured once beforehand as everything it
// writes until it falls silent. The runs are interleaved, one of each per
// iteration; `*_ms` are medians, `*_vs_*` the medians of the ratios of
// each iteration's pair. `*_peak_kB` is the program's peak resident memory
// when its first picture is out (0 if it has already ended).
//
// IdleFiveSeconds: processor time of each program while it waits at its
// first prompt for five seconds with nobody typing (appgen also with
// software blink, whose prompt blinks meanwhile), dialog's too, read from
// the scheduler's count before and after the wait.
//
// QOR_APPGEN and QOR_LITVIEW, when set, name other builds to measure.
#include <benchmark/benchmark.h>
#include <unistd.h>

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

const Program kDialog = {"dialog", {"/usr/bin/dialog", "--msgbox", "Hello from the benchmark", "6", "40"}};

std::vector<Program> Programs() {
  std::vector<Program> programs = {
      {"appgen", {Binary("QOR_APPGEN", QOR_APPGEN_BINARY)}},
      {"litview", {Binary("QOR_LITVIEW", QOR_LITVIEW_BINARY)}},
      {"floor", {QOR_FLOOR_BINARY}},
  };
  if (access(QOR_PACKAGED_APPGEN_BINARY, X_OK) == 0 &&
      access(QOR_PACKAGED_LITVIEW_BINARY, X_OK) == 0) {
    programs.push_back({"packaged_appgen", {QOR_PACKAGED_APPGEN_BINARY}});
    programs.push_back({"packaged_litview", {QOR_PACKAGED_LITVIEW_BINARY}});
    programs.push_back({"shared_floor", {QOR_SHARED_FLOOR_BINARY}});
  }
  programs.push_back(kDialog);
  programs.push_back({"echo", {"/bin/echo", "hello"}});
  return programs;
}

std::size_t IndexOf(const std::vector<Program>& programs, const std::string& name) {
  for (std::size_t index = 0; index < programs.size(); ++index)
    if (programs[index].name == name) return index;
  return programs.size();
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
  for (std::size_t index = 0; index < programs.size(); ++index) {
    std::string name = programs[index].name;
    state.counters[name + "_ms"] = Median(times[index]);
    state.counters[name + "_bytes"] = static_cast<double>(firstPicture[index]);
    state.counters[name + "_peak_kB"] = static_cast<double>(peak[index]);
  }
  auto ratio = [&](const std::string& ours, const std::string& anchor) {
    std::size_t a = IndexOf(programs, ours), b = IndexOf(programs, anchor);
    if (a == programs.size() || b == programs.size()) return;
    std::vector<double> ratios;
    for (std::size_t run = 0; run < times[a].size(); ++run) ratios.push_back(times[a][run] / times[b][run]);
    state.counters[ours + "_vs_" + anchor] = Median(ratios);
  };
  for (const char* ours : {"appgen", "litview"}) {
    ratio(ours, "dialog");
    ratio(ours, "floor");
    ratio(std::string("packaged_") + ours, "dialog");
    ratio(std::string("packaged_") + ours, "shared_floor");
  }
}
BENCHMARK(FirstPictureAfterExec)
    ->Iterations(bench::Quick() ? 3 : 101)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void IdleFiveSeconds(benchmark::State& state) {
  std::vector<Program> programs = Programs();
  Program soft = programs[0];
  soft.name = "appgen_soft_blink";
  soft.argv.push_back("--blink=soft");
  std::vector<Program> measured = {programs[0], soft, programs[1], kDialog};
  for (auto _ : state) {
    for (const Program& program : measured) {
      Started idle(program.argv);
      idle.ReadUntil(0, std::chrono::milliseconds(300));
      try {
        double before = bench::ProcessorMilliseconds(idle.ProcessId());
        std::this_thread::sleep_for(bench::Wait(std::chrono::seconds(5)));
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
