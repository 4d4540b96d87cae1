// The real appgen binary in a pseudo-terminal: how long until its first
// picture shows, and the processor time its menu takes while nobody types
// for five seconds (the aim is none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "pty_harness.h"
#include "spawned_program.h"

namespace {

using namespace std::chrono_literals;

std::string AppgenBinary() {
  const char* path = std::getenv("QOR_APPGEN");
  return path != nullptr && *path != '\0' ? path : QOR_APPGEN_BINARY;
}

testing_support::PtyOptions Options() {
  testing_support::PtyOptions options;
  options.argv = {AppgenBinary()};  // in a scratch folder of its own
  return options;
}

bool PanelPromptShown(const testing_support::PtyProgram& program) {
  return program.CellAt(22, 54).glyph == "∙" && program.CellAt(22, 56).glyph == "l";
}

void StartUpToFirstPicture(benchmark::State& state) {
  for (auto _ : state) {
    testing_support::PtyProgram program(Options());
    if (!program.WaitUntil([&] { return PanelPromptShown(program); })) {
      state.SkipWithError("appgen showed no start-up prompt");
      return;
    }
  }
}
BENCHMARK(StartUpToFirstPicture)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void IdleMenuFiveSeconds(benchmark::State& state) {
  double processor = 0;
  for (auto _ : state) {
    testing_support::PtyProgram program(Options());
    if (!program.WaitUntil([&] { return PanelPromptShown(program); })) {
      state.SkipWithError("appgen showed no start-up prompt");
      return;
    }
    program.Type(" ");
    if (!program.WaitUntil([&] { return program.CellAt(14, 57).background == 1; })) {
      state.SkipWithError("appgen showed no menu");
      return;
    }
    try {
      double before = bench::ProcessorMilliseconds(program.ProcessId());
      std::this_thread::sleep_for(bench::Wait(5s));
      processor = bench::ProcessorMilliseconds(program.ProcessId()) - before;
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
      return;
    }
  }
  state.counters["processor_ms"] = processor;
}
BENCHMARK(IdleMenuFiveSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
