#pragma once
// Processor time, for checks that an idle wait sleeps rather than spins.
#include <sys/resource.h>

namespace testing_support {

// User and system time the calling thread has used so far.
inline double ThreadProcessorMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace testing_support
