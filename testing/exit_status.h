#pragma once
// The status a program part ends the program with, for tests that run it
// on a scripted console.
#include <optional>
#include <utility>

#include "console.h"

namespace testing_support {

// Runs `body`; the status of the console::ProgramEnd it throws, or nullopt
// when it returns. Any other exception passes through.
template <typename Body>
std::optional<int> ExitStatusOf(Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const console::ProgramEnd& end) {
    return end.ExitStatus();
  }
  return std::nullopt;
}

}  // namespace testing_support
