// litview: reads the collection's six pieces on an 80 x 25 text screen.
#include <cstdio>
#include <string_view>

#include "reader.h"
#include "run_program.h"

namespace {

constexpr std::string_view kUsage =
    "usage: litview [--help | --version]\n"
    "Shows the Ashmourne collection on an 80 x 25 colour text screen:\n"
    "type a piece's number at the menu and press Enter; 7 quits.\n";

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int kUsageError = 2;
  if (argc == 1) {
    return console::RunProgram(
        "litview", console::BreakBehaviour::kCaretAtNextOperation,
        [](console::Console& console) { litview::RunReader(console, litview::TheCollection()); });
  }
  std::string_view argument = argv[1];
  if (argc == 2 && argument == "--help") {
    Print(stdout, kUsage);
    return 0;
  }
  if (argc == 2 && argument == "--version") {
    Print(stdout, "litview " LITVIEW_VERSION "\n");
    return 0;
  }
  Print(stderr, kUsage);
  return kUsageError;
}
