// The real appgen binary in a pseudo-terminal: how long until its first
// picture shows, and the processor time its menu takes while nobody types
// for five seconds (the aim is none).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "pty_harness.h"

namespace {

using namespace std::chrono_literals;

std::string AppgenBinary() {
  const char* path = std::getenv("QOR_APPGEN");
  return path != nullptr && *path != '\0' ? path : QOR_APPGEN_BINARY;
}

testing_support::PtyOptions Options() {
  testing_support::PtyOptions options;
  options.argv = {AppgenBinary()};
  options.workingDirectory = std::filesystem::temp_directory_path().string();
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

// utime + stime in milliseconds.
double ProcessorMilliseconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string skipped;
  for (int field = 3; field < 14; ++field) fields >> skipped;
  long long user = 0, system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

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
    int pid = program.ProcessId();
    double before = ProcessorMilliseconds(pid);
    std::this_thread::sleep_for(5s);
    processor = ProcessorMilliseconds(pid) - before;
  }
  state.counters["processor_ms"] = processor;
}
BENCHMARK(IdleMenuFiveSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
