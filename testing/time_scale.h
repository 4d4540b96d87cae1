#pragma once
// How much longer than on a native machine the tests may wait for a
// program: QOR_TEST_TIME_SCALE, a whole number (1 when unset), set where
// the tests run under an emulator or on a slow build machine. It stretches
// time limits and quiet periods alike, never the time a test asserts a
// program waits at least.
#include <chrono>
#include <cstdlib>

namespace testing_support {

inline int TimeScale() {
  static const int scale = [] {
    const char* text = std::getenv("QOR_TEST_TIME_SCALE");
    int value = text ? std::atoi(text) : 1;
    return value >= 1 ? value : 1;
  }();
  return scale;
}

template <class Rep, class Period>
std::chrono::duration<Rep, Period> Scaled(std::chrono::duration<Rep, Period> limit) {
  return limit * TimeScale();
}

// For a wait in which nothing may happen because the program itself waits
// longer (a pause of its own, in real time): the harness's scaling of it
// undone, so that the wait stays what the test says.
template <class Rep, class Period>
std::chrono::duration<Rep, Period> Unscaled(std::chrono::duration<Rep, Period> wait) {
  return wait / TimeScale();
}

}  // namespace testing_support
