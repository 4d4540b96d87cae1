// The page's entry: both programs in one module, each started by name when
// the page asks, on the browser's device. What each main does on the
// terminal, this does on the page; the program bodies are the same.
#include <emscripten.h>

#include <cstdio>
#include <functional>
#include <string_view>

#include "application_flow.h"
#include "browser_run.h"
#include "reader.h"

namespace {

constexpr int kUnknownProgram = 2;

struct PageProgram {
  std::string_view name;
  console::BreakBehaviour breakBehaviour;
  void (*body)(console::Console&);
};

constexpr PageProgram kPrograms[] = {
    {"appgen", console::BreakBehaviour::kEndAtNextKey,
     [](console::Console& console) { appgen::RunAppgen(console); }},
    {"litview", console::BreakBehaviour::kCaretAtNextOperation,
     [](console::Console& console) { litview::RunReader(console, litview::TheCollection()); }},
};

}  // namespace

// Runs the program called `name` to its end and returns its exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int qor_run_program(const char* name) {
  for (const PageProgram& program : kPrograms) {
    if (program.name != name) continue;
    console::RunEnding ending = console::RunInBrowser(program.breakBehaviour, program.body);
    if (!ending.failure.empty()) std::fprintf(stderr, "%s: %s\n", name, ending.failure.c_str());
    return ending.status;
  }
  std::fprintf(stderr, "no program called %s\n", name);
  return kUnknownProgram;
}
