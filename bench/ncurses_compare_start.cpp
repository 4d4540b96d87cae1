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
// software blink, whose prompt blinks meanwhile).
//
// QOR_APPGEN and QOR_LITVIEW, when set, name other builds to measure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string Binary(const char* variable, const char* built) {
  const char* path = std::getenv(variable);
  return path != nullptr && *path != '\0' ? path : built;
}

struct Program {
  const char* name;
  std::vector<std::string> argv;
};

std::vector<Program> Programs() {
  return {
      {"appgen", {Binary("QOR_APPGEN", QOR_APPGEN_BINARY)}},
      {"litview", {Binary("QOR_LITVIEW", QOR_LITVIEW_BINARY)}},
      {"dialog", {"/usr/bin/dialog", "--msgbox", "Hello from the benchmark", "6", "40"}},
      {"echo", {"/bin/echo", "hello"}},
  };
}

// A program on its own pseudo-terminal, as a shell would start it.
class Started {
 public:
  explicit Started(const std::vector<std::string>& argv) {
    std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8",
                                            "PATH=/usr/bin:/bin", "HOME=/tmp"};
    std::vector<char*> arguments, variables;
    for (const std::string& a : argv) arguments.push_back(const_cast<char*>(a.c_str()));
    arguments.push_back(nullptr);
    for (const std::string& v : environment) variables.push_back(const_cast<char*>(v.c_str()));
    variables.push_back(nullptr);
    winsize size{25, 80, 0, 0};
    int slave = -1;
    char slaveName[256];
    if (openpty(&master_, &slave, slaveName, nullptr, &size) != 0) {
      throw std::runtime_error("openpty");
    }
    // posix_spawn does not copy this process's memory, so the cost of
    // starting stays the same whatever the benchmark holds. The child leads
    // a new session and takes the pseudo-terminal as its controlling one
    // by opening it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, master_);
    posix_spawn_file_actions_addclose(&actions, slave);
    posix_spawn_file_actions_addopen(&actions, 0, slaveName, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
    start_ = Clock::now();
    int failed =
        posix_spawn(&pid_, arguments[0], &actions, &attributes, arguments.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The slave stays open here until the child has it, so that the
    // terminal does not hang up in between; the child's own copy is enough
    // once it runs.
    close(slave);
    if (failed != 0) {
      pid_ = -1;
      throw std::runtime_error("posix_spawn failed");
    }
  }
  ~Started() {
    if (pid_ > 0) End();
    close(master_);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  // Reads until `bytes` have arrived (0: until `quiet` passes with none,
  // or a second at most, since a blinking picture is never quiet); the
  // milliseconds from the fork to the last byte read.
  double ReadUntil(std::size_t bytes, std::chrono::milliseconds quiet) {
    char buffer[65536];
    auto limit = Clock::now() + std::chrono::seconds(1);
    while (bytes == 0 ? Clock::now() < limit : received_ < bytes) {
      pollfd ready{master_, POLLIN, 0};
      int timeout = bytes == 0 ? static_cast<int>(quiet.count()) : 5000;
      if (poll(&ready, 1, timeout) <= 0) {
        if (bytes == 0) break;
        throw std::runtime_error("the first picture did not arrive");
      }
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) {
        if (bytes == 0) break;
        throw std::runtime_error("the program closed its terminal early");
      }
      received_ += static_cast<std::size_t>(got);
      arrived_ = Clock::now();
    }
    return std::chrono::duration<double, std::milli>(arrived_ - start_).count();
  }
  std::size_t Received() const { return received_; }

  // Peak resident memory since exec, in kB (VmHWM); 0 once it has ended.
  long PeakKilobytes() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return 0;
  }

  // Ends the program; the processor time it took, in milliseconds.
  double End() {
    kill(pid_, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    auto ms = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point start_;
  Clock::time_point arrived_;
  std::size_t received_ = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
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
      // The same start twice, once followed by five idle seconds: the
      // difference is what the waiting cost.
      Started idle(program.argv);
      idle.ReadUntil(0, std::chrono::milliseconds(300));
      std::this_thread::sleep_for(std::chrono::seconds(5));
      double withWait = idle.End();
      Started brief(program.argv);
      brief.ReadUntil(0, std::chrono::milliseconds(300));
      double withoutWait = brief.End();
      state.counters[std::string(program.name) + "_processor_ms"] = withWait - withoutWait;
    }
  }
}
BENCHMARK(IdleFiveSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
