// appgen on a scripted console: the work from start to the first frame, and
// the bytes a whole Courier run sends to the terminal against the least
// that the changed cells need.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "application_flow.h"
#include "console.h"
#include "cp437.h"
#include "renderer.h"
#include "scripted_device.h"

namespace {

struct FirstFrame {};

// Stops the run at the first frame it presents.
class FirstFrameDevice : public testing_support::ScriptedDevice {
 public:
  void Present(const console::Screen&) override { throw FirstFrame{}; }
};

void StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    FirstFrameDevice device;
    console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
    try {
      appgen::RunAppgen(console);
    } catch (const FirstFrame&) {
    }
    benchmark::DoNotOptimize(console.screen().At(1, 1));
  }
}
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMicrosecond);

std::size_t ChangedCellBytes(const console::Screen& before, const console::Screen& after) {
  std::size_t bytes = 0;
  for (int row = 1; row <= console::Screen::kRows; ++row)
    for (int column = 1; column <= console::Screen::kColumns; ++column)
      if (before.At(row, column) != after.At(row, column))
        bytes += console::Cp437Utf8(after.At(row, column).glyph).size();
  return bytes;
}

// Renders every presented frame as the terminal device would.
class RenderingDevice : public testing_support::ScriptedDevice {
 public:
  explicit RenderingDevice(console::ColourMode mode) : renderer_({.colourMode = mode, .capabilities = {}}) {
    std::string start;
    renderer_.Start(start);
  }
  void Present(const console::Screen& screen) override {
    ScriptedDevice::Present(screen);
    std::string out;
    renderer_.Present(screen, out);
    bytesSent += out.size();
    lowerBound += ChangedCellBytes(shown_, screen);
    shown_ = screen;
    ++frames;
  }
  std::size_t bytesSent = 0;
  std::size_t lowerBound = 0;
  int frames = 0;

 private:
  console::Renderer renderer_;
  console::Screen shown_;
};

void TypeCourierRun(testing_support::ScriptedDevice& device) {
  device.Then({testing_support::Char(' ')});
  device.Then({testing_support::kDown});
  device.Then({testing_support::kEnter});
  for (int page = 0; page < 2; ++page) {
    if (page > 0) device.Then({testing_support::Char(' ')});
    for (int field = 0; field < 4; ++field) {
      for (char c : std::string("an answer")) device.Then({testing_support::Char(c)});
      device.Then({testing_support::kEnter});
    }
  }
  for (int prompt = 0; prompt < 5; ++prompt) device.Then({testing_support::Char(' ')});
}

void WholeCourierRunBytes(benchmark::State& state) {
  auto mode = state.range(0) == 0 ? console::ColourMode::kAnsi16 : console::ColourMode::kTrueColour;
  std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("appgen-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  std::size_t bytes = 0, lowerBound = 0;
  int frames = 0;
  for (auto _ : state) {
    RenderingDevice device(mode);
    TypeCourierRun(device);
    console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
    appgen::RunAppgen(console, directory);
    bytes = device.bytesSent;
    lowerBound = device.lowerBound;
    frames = device.frames;
  }
  std::filesystem::remove_all(directory);
  state.counters["frames"] = frames;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["lower_bound"] = static_cast<double>(lowerBound);
  state.counters["ratio"] = static_cast<double>(bytes) / static_cast<double>(lowerBound);
}
BENCHMARK(WholeCourierRunBytes)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("truecolour")
    ->Unit(benchmark::kMillisecond);

}  // namespace
