// appgen: the application form generator.
#include <cstdio>
#include <cstring>

#include "application_flow.h"
#include "run_program.h"

#ifndef QOR_VERSION
#define QOR_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "usage: appgen\n"
    "Asks the questions of an application (artist, courier or distro site)\n"
    "on a full-screen form and writes the answers to qor-app.art, qor-app.CUR\n"
    "or qor-app.dis in the current directory. Takes no arguments but:\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

constexpr int kUsageStatus = 2;

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("appgen %s\n", QOR_VERSION);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "appgen: unexpected argument '%s'\n%s", argv[1], kUsage);
    return kUsageStatus;
  }
  return console::RunProgram("appgen", console::BreakBehaviour::kEndAtNextKey,
                             [](console::Console& console) { appgen::RunAppgen(console); });
}
