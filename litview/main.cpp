// litview: reads the collection's six pieces on an 80 x 25 text screen.
#include <cstdio>
#include <string_view>

#include "options.h"
#include "reader.h"
#include "run_program.h"

namespace {

constexpr std::string_view kUsage =
    "usage: litview [OPTION]...\n"
    "Shows the Ashmourne collection on an 80 x 25 colour text screen:\n"
    "type a piece's number at the menu and press Enter; 7 quits.\n";

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

void PrintUsage(std::FILE* stream) {
  Print(stream, kUsage);
  Print(stream, console::OptionsHelp());
}

}  // namespace

int main(int argc, char** argv) {
  console::CommandLine line = console::ParseCommandLine(argc, argv);
  if (!line.error.empty()) {
    Print(stderr, "litview: " + line.error + "\n");
    PrintUsage(stderr);
    return console::kUsageStatus;
  }
  if (line.options.help) {
    PrintUsage(stdout);
    return 0;
  }
  if (line.options.version) {
    Print(stdout, "litview " LITVIEW_VERSION "\n");
    return 0;
  }
  return console::RunProgram(
      "litview", line.options, console::BreakBehaviour::kCaretAtNextOperation,
      [](console::Console& console) { litview::RunReader(console, litview::TheCollection()); });
}
