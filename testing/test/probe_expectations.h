#pragma once
// What console_probe shows, and the checks the console's end-to-end tests
// share.
#include <termios.h>

#include <string>
#include <vector>

#include "pty_harness.h"

namespace testing_support {

// Rows and the key echo as console_probe draws them.
inline constexpr int kProbeEchoRow = 22;
inline constexpr int kProbeEndRow = 24;

// Options that run console_probe with `arguments` on a terminal of that size.
PtyOptions ProbeOptions(std::vector<std::string> arguments = {}, int rows = 25, int columns = 80);

// The probe's picture at the top left of a terminal of that size (at
// least 80 x 25), one UTF-8 string per row, before any key arrived.
std::vector<std::string> ProbePictureRows(int rows, int columns);

// Whether every row shows the probe's picture (glyphs only).
bool ShowsProbePicture(const PtyProgram& program);

// Waits for the whole picture; fails the test (with the screen) when it
// does not come.
void ExpectProbePicture(PtyProgram& program);

// The colours and blink of the picture's cells, none of them bold.
void ExpectProbeColours(const PtyProgram& program);

// The settings a program must give back: input, output and local modes and
// the control characters a shell relies on.
void ExpectSameSettings(const termios& now, const termios& before);

}  // namespace testing_support
