// appgen: the application form generator.
#include <cstdio>
#include <string_view>

#include "application_flow.h"
#include "options.h"
#include "run_program.h"

#ifndef QOR_VERSION
#define QOR_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kUsage =
    "usage: appgen [OPTION]...\n"
    "Asks the questions of an application (artist, courier or distro site)\n"
    "on a full-screen form and writes the answers to qor-app.art, qor-app.CUR\n"
    "or qor-app.dis in the current directory.\n";

void PrintUsage(std::FILE* stream) {
  std::fwrite(kUsage.data(), 1, kUsage.size(), stream);
  std::string_view options = console::OptionsHelp();
  std::fwrite(options.data(), 1, options.size(), stream);
}

}  // namespace

int main(int argc, char** argv) {
  console::CommandLine line = console::ParseCommandLine(argc, argv);
  if (!line.error.empty()) {
    std::fprintf(stderr, "appgen: %s\n", line.error.c_str());
    PrintUsage(stderr);
    return console::kUsageStatus;
  }
  if (line.options.help) {
    PrintUsage(stdout);
    return 0;
  }
  if (line.options.version) {
    std::printf("appgen %s\n", QOR_VERSION);
    return 0;
  }
  return console::RunProgram("appgen", line.options, console::BreakBehaviour::kEndAtNextKey,
                             [](console::Console& console) { appgen::RunAppgen(console); });
}
