// 200 doors at once, each its own caller through a whole Courier run in
// its own node folder, beside one door alone as the anchor: whether every
// form is right, each door's peak memory (VmHWM) and processor time for
// the whole run (wait4), and the processor time the crowd uses over ten seconds
// while every door waits at an answer field (/proc, in clock ticks).
//
// usage: door_crowd_bench [DOORS [FIGURES]]: DOORS at once (200), and the
// figures also written to the file FIGURES, one `name value` a line.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "application_flow.h"
#include "console.h"
#include "door_caller.h"
#include "scripted_device.h"
#include "spawned_program.h"

namespace {

using namespace std::chrono_literals;
using testing_support::DoorCaller;

struct Step {
  std::string bytes;
  std::vector<console::KeyPress> presses;
};

Step Text(const std::string& typed) {
  Step step{typed + "\r", {}};
  for (char c : typed) step.presses.push_back(testing_support::Char(c));
  step.presses.push_back(testing_support::kEnter);
  return step;
}

// The start key, Courier in the menu (the door then waits at the first
// answer field), eight answers, the page key and the five closing keys.
std::vector<Step> CourierRun() {
  std::vector<Step> steps = {{" ", {testing_support::Char(' ')}},
                             {"\x1b[B", {testing_support::kDown}},
                             {"\r", {testing_support::kEnter}}};
  for (int n = 0; n < 8; ++n) {
    if (n == 4) steps.push_back({" ", {testing_support::Char(' ')}});
    steps.push_back(Text("answer " + std::to_string(n)));
  }
  for (char key : std::string("12345")) steps.push_back({{key}, {testing_support::Char(key)}});
  return steps;
}
constexpr std::size_t kStepsToAnAnswerField = 3;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The form the same keys give on a scripted device.
std::string ExpectedForm(const std::vector<Step>& steps, const std::filesystem::path& folder) {
  testing_support::ScriptedDevice device;
  for (const Step& step : steps) device.Then(step.presses);
  console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
  try {
    appgen::RunAppgen(console, folder);
  } catch (const console::ProgramEnd&) {
  } catch (const testing_support::ScriptExhausted&) {
  }
  return ReadFile(folder / "qor-app.CUR");
}

long ProcessorTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int field = 3; field < 14; ++field) fields >> skip;
  long user = 0, system = 0;
  fields >> user >> system;
  return user + system;
}

// One caller: types each step once the door's picture has arrived and the
// line has been quiet a moment.
class Caller {
 public:
  Caller(const std::string& binary, const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder);
    testing_support::DoorRun run;
    run.program = binary;
    run.workingDirectory = folder.string();
    door_ = std::make_unique<DoorCaller>(run);
  }
  void Play(const std::vector<Step>& steps, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      AwaitPicture();
      door_->Type(steps[i].bytes);
    }
    AwaitPicture();
  }
  bool Finish() { return door_->WaitExit(30s) == 0; }
  long PeakKilobytes() const { return door_->PeakKilobytes(); }
  pid_t Pid() const { return door_->Pid(); }
  const rusage& Usage() const { return door_->Usage(); }
  std::string Form() const { return ReadFile(folder_ / "qor-app.CUR"); }

 private:
  void AwaitPicture() {
    std::size_t seen = door_->Received().size();
    door_->WaitUntil([&] { return door_->Received().size() > seen; }, 10s);
    for (;;) {
      std::size_t now = door_->Received().size();
      door_->WaitUntil([] { return false; }, 40ms);
      if (door_->Received().size() == now) return;
    }
  }

  std::filesystem::path folder_;
  std::unique_ptr<DoorCaller> door_;
};

struct Figures {
  int formsRight = 0;
  std::vector<long> peakKilobytes;
  std::vector<double> processorMilliseconds;
  long idleTicks = 0;
};

template <typename Each>
void AllAtOnce(std::vector<std::unique_ptr<Caller>>& callers, Each each) {
  std::vector<std::thread> threads;
  for (auto& caller : callers) threads.emplace_back([&] { each(*caller); });
  for (std::thread& thread : threads) thread.join();
}

Figures Crowd(const std::string& binary, int doors, const std::filesystem::path& root,
              const std::vector<Step>& steps, const std::string& expectedForm) {
  std::vector<std::unique_ptr<Caller>> callers;
  for (int node = 1; node <= doors; ++node) {
    callers.push_back(std::make_unique<Caller>(binary, root / ("node" + std::to_string(node))));
  }
  AllAtOnce(callers, [&](Caller& caller) { caller.Play(steps, 0, kStepsToAnAnswerField); });
  Figures figures;
  long before = 0, after = 0;
  for (auto& caller : callers) before += ProcessorTicks(caller->Pid());
  std::this_thread::sleep_for(bench::Wait(10s));
  for (auto& caller : callers) after += ProcessorTicks(caller->Pid());
  figures.idleTicks = after - before;
  // Up to the last key, whose press ends the run: the peak is read while
  // the door still runs (wait4's ru_maxrss would count this process's own
  // pages, which the child held between fork and exec).
  AllAtOnce(callers,
            [&](Caller& caller) { caller.Play(steps, kStepsToAnAnswerField, steps.size() - 1); });
  for (auto& caller : callers) figures.peakKilobytes.push_back(caller->PeakKilobytes());
  AllAtOnce(callers, [&](Caller& caller) { caller.Play(steps, steps.size() - 1, steps.size()); });
  for (auto& caller : callers) {
    bool ended = caller->Finish();
    if (ended && caller->Form() == expectedForm) ++figures.formsRight;
    const rusage& usage = caller->Usage();
    auto ms = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    figures.processorMilliseconds.push_back(ms(usage.ru_utime) + ms(usage.ru_stime));
  }
  return figures;
}

template <typename T>
void PrintRange(const char* what, std::vector<T> values, const char* unit) {
  std::sort(values.begin(), values.end());
  std::printf("  %-28s min %8.1f  median %8.1f  max %8.1f %s\n", what,
              static_cast<double>(values.front()), static_cast<double>(values[values.size() / 2]),
              static_cast<double>(values.back()), unit);
}

void Print(const char* title, int doors, const Figures& figures) {
  std::printf("%s: %d door(s)\n", title, doors);
  std::printf("  %-28s %d of %d\n", "forms right", figures.formsRight, doors);
  PrintRange("peak memory per door", figures.peakKilobytes, "KiB");
  PrintRange("processor time per run", figures.processorMilliseconds, "ms");
  std::printf("  %-28s %ld ticks (all doors together, 10 s)\n", "idle at an answer field",
              figures.idleTicks);
}

double MedianOf(const std::vector<long>& values) {
  std::vector<double> all(values.begin(), values.end());
  return bench::Median(all);
}

void WriteFigures(const std::string& path, int doors, const Figures& alone, const Figures& crowd) {
  std::ofstream out(path);
  out << "doors " << doors << "\n"
      << "forms_right " << crowd.formsRight << "\n"
      << "alone_forms_right " << alone.formsRight << "\n"
      << "alone_peak_kB " << MedianOf(alone.peakKilobytes) << "\n"
      << "crowd_peak_kB " << MedianOf(crowd.peakKilobytes) << "\n"
      << "alone_processor_ms " << bench::Median(alone.processorMilliseconds) << "\n"
      << "crowd_processor_ms " << bench::Median(crowd.processorMilliseconds) << "\n"
      << "alone_idle_ticks " << alone.idleTicks << "\n"
      << "crowd_idle_ticks " << crowd.idleTicks << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  int doors = argc > 1 ? std::atoi(argv[1]) : 200;
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("door-crowd-" + std::to_string(getpid()));
  std::vector<Step> steps = CourierRun();
  std::filesystem::create_directories(root / "expected");
  std::string expectedForm = ExpectedForm(steps, root / "expected");
  Figures alone = Crowd(QOR_APPGEN_BINARY, 1, root / "alone", steps, expectedForm);
  Figures crowd = Crowd(QOR_APPGEN_BINARY, doors, root / "crowd", steps, expectedForm);
  Print("anchor, one door alone", 1, alone);
  Print("crowd, all at once", doors, crowd);
  if (argc > 2) WriteFigures(argv[2], doors, alone, crowd);
  std::filesystem::remove_all(root);
  return alone.formsRight == 1 && crowd.formsRight == doors ? 0 : 1;
}
