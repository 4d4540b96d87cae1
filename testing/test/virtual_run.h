#pragma once
// The same keys given to a real program (as bytes its terminal sends) and
// to its body on a scripted device, so that an end-to-end test compares
// what the user sees at each wait with the virtual screen at that point.
#include <string>
#include <vector>

#include "application_flow.h"
#include "console.h"
#include "pieces.h"
#include "reader.h"
#include "scripted_device.h"

namespace testing_support {

// One wait's worth of input: the bytes the user's terminal sends, and the
// same keys as the program reads them.
struct Step {
  std::string bytes;
  std::vector<console::KeyPress> presses;
  bool breakKey = false;  // the break key after the presses
};

inline Step Text(const std::string& typed, const std::string& enter) {
  std::vector<console::KeyPress> presses;
  for (char c : typed) presses.push_back(Char(c));
  presses.push_back(kEnter);
  return {typed + enter, presses};
}
inline Step Key(char key) { return {std::string(1, key), {Char(key)}}; }

struct Program {
  const char* binary;
  console::BreakBehaviour breakBehaviour;
  // Runs the program's body; `folder` is where appgen writes its form.
  void (*body)(console::Console&, const std::string& folder);
};

inline void AppgenBody(console::Console& console, const std::string& folder) {
  appgen::RunAppgen(console, folder);
}
inline void LitviewBody(console::Console& console, const std::string&) {
  litview::RunReader(console, litview::TheCollection());
}

// The virtual screen with the keys of the first `count` steps given: the
// picture at the wait for the next one, or the last picture once the
// program has ended, and then its exit status in `status`.
inline console::Screen VirtualScreen(const Program& program, const std::vector<Step>& steps,
                                     std::size_t count, const std::string& folder,
                                     int* status = nullptr) {
  ScriptedDevice device;
  for (std::size_t i = 0; i < count; ++i) device.Then(steps[i].presses, steps[i].breakKey);
  console::Console console(device, program.breakBehaviour);
  int exitStatus = 0;
  try {
    program.body(console, folder);
  } catch (const ScriptExhausted&) {
    return device.lastPresented;
  } catch (const console::ProgramEnd& end) {
    exitStatus = end.ExitStatus();
  }
  console.Finish();
  if (status) *status = exitStatus;
  return device.lastPresented;
}

}  // namespace testing_support
