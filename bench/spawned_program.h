#pragma once
// A program started on a fresh 80 x 25 pseudo-terminal of its own, as a shell
// would start it (TERM=xterm-256color), in a scratch folder of its own (a
// form it writes never touches one in the folder the benchmark was started
// from), for the benchmarks that time real binaries against dialog in one
// run, and the statistics they report.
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
#include <string_view>
#include <vector>

#include "scratch_directory.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline std::string Binary(const char* variable, const char* built) {
  const char* path = std::getenv(variable);
  return path != nullptr && *path != '\0' ? path : built;
}

// QOR_BENCH_QUICK set (to anything but 0): a few rounds of everything and
// short waits, to check that the benchmarks run; the figures then mean little.
inline bool Quick() {
  const char* quick = std::getenv("QOR_BENCH_QUICK");
  return quick != nullptr && *quick != '\0' && std::string_view(quick) != "0";
}

// A wait of `full` (a fiftieth of it in a quick run).
inline std::chrono::milliseconds Wait(std::chrono::milliseconds full) {
  return Quick() ? full / 50 : full;
}

struct Program {
  const char* name;
  std::vector<std::string> argv;
};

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
    posix_spawn_file_actions_addchdir_np(&actions, folder_.Path().c_str());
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
  pid_t ProcessId() const { return pid_; }

  // Writes `key` as a terminal would on a key press; the milliseconds until
  // the first byte of the program's answer arrives. The rest of the answer
  // is read until `quiet` passes with nothing more, so that it is not taken
  // for the next key's; Answer() has all of it.
  double MillisecondsToFirstByte(std::string_view key, std::chrono::milliseconds quiet) {
    Clock::time_point written = Clock::now();
    if (write(master_, key.data(), key.size()) != static_cast<ssize_t>(key.size())) {
      throw std::runtime_error("the key could not be written");
    }
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, 5000) <= 0) throw std::runtime_error("no answer to a key arrived");
    double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - written).count();
    answer_.clear();
    char buffer[4096];
    do {
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) throw std::runtime_error("the program closed its terminal");
      answer_.append(buffer, static_cast<std::size_t>(got));
    } while (poll(&ready, 1, static_cast<int>(quiet.count())) > 0);
    return elapsed;
  }
  const std::string& Answer() const { return answer_; }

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
  testing_support::ScratchDirectory folder_;
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point start_;
  Clock::time_point arrived_;
  std::size_t received_ = 0;
  std::string answer_;
};

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// The value that `fraction` of `values` do not exceed (0.99: the p99).
inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// The processor time a running process has used so far, in milliseconds:
// the scheduler's own count of the nanoseconds it ran, which only grows, so
// that the difference of two readings is never negative (the tick counts of
// /proc/<pid>/stat are split into user and system time by estimate).
// Throws once the process has gone.
inline double ProcessorMilliseconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ranNanoseconds = 0;
  if (!(schedstat >> ranNanoseconds)) {
    throw std::runtime_error("process " + std::to_string(pid) + " has gone");
  }
  return static_cast<double>(ranNanoseconds) / 1e6;
}

}  // namespace bench
