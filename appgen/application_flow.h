#pragma once
// One run of appgen from the title screen to the end, and the pieces of it
// the behaviour names: the start-up sequence, the application flow and the
// closing sequence.
#include <filesystem>

#include "answers.h"
#include "form_file.h"
#include "kind.h"

namespace console {
class Console;
}

namespace appgen {

// What a run owns: the answers and the open form file, which is closed
// when the run ends, whichever way it ends.
struct Run {
  console::Console& console;
  std::filesystem::path formDirectory;  // empty: the current directory
  Answers answers{};
  FormFile formFile{};
};

void StartUpSequence(console::Console& console);
// ArtistFlow, CourierFlow and DistroFlow: one routine, given the chosen
// kind's row (KindRowOf).
void ApplicationFlow(Run& run, const KindRow& row);
void ClosingSequence(console::Console& console);

// Runs the whole program on `console`. A failing file operation shows the
// error report and ends the program with kErrorStopStatus; a break ends it
// with status 0 (both as console::ProgramEnd).
inline constexpr int kErrorStopStatus = 1;
void RunAppgen(console::Console& console, const std::filesystem::path& formDirectory = {});

}  // namespace appgen
