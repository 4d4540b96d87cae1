#pragma once
// Runs a program body on the page.
#include <functional>

#include "console.h"
#include "run_ending.h"

namespace console {

// Runs `body` on a Console that draws on the page's canvas and reads the
// page's keys. Returns the body's ProgramEnd status, 0 when it returns, 1
// with a failure when an unexpected error escapes; the last picture stays
// on the canvas.
RunEnding RunInBrowser(BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body);

}  // namespace console
