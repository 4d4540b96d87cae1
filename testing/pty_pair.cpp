#include "pty_pair.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "time_scale.h"

namespace testing_support {
namespace {

winsize SizeOf(int rows, int columns) {
  return winsize{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
}

}  // namespace

PtyPair::PtyPair(int rows, int columns, bool drained) {
  winsize size = SizeOf(rows, columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
  if (drained) reader_ = std::thread([this] { Drain(); });
}

PtyPair::~PtyPair() {
  CloseMaster();
  close(slave_);
}

void PtyPair::Type(std::string_view bytes) const {
  ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void PtyPair::Resize(int rows, int columns) const {
  winsize size = SizeOf(rows, columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

std::string PtyPair::Received() {
  std::size_t seen = SIZE_MAX;
  for (;;) {
    std::this_thread::sleep_for(Scaled(std::chrono::milliseconds(50)));
    std::lock_guard lock(mutex_);
    if (received_.size() == seen) return received_;
    seen = received_.size();
  }
}

void PtyPair::CloseMaster() {
  if (master_ < 0) return;
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  close(master_);
  master_ = -1;
}

void PtyPair::Drain() {
  char chunk[4096];
  while (!stop_) {
    pollfd readable{master_, POLLIN, 0};
    if (poll(&readable, 1, 20) <= 0) continue;
    ssize_t got = read(master_, chunk, sizeof chunk);
    if (got <= 0) continue;
    std::lock_guard lock(mutex_);
    received_.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace testing_support
