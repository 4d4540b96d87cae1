// Keys reach the program as typed: the terminal's own line editing, flow
// control and job control keys are off while it runs.
#include <gtest/gtest.h>

#include "probe_expectations.h"
#include "pty_harness.h"

namespace testing_support {
namespace {

TEST(ConsoleInput, RawModeLetsControlKeysThrough) {
  struct Key {
    const char* bytes;
    const char* echo;  // character codes as the probe echoes them
    const char* what;
  };
  const Key keys[] = {
      {"\x13", "19", "Ctrl-S is no flow control stop"},
      {"\x11", "17", "Ctrl-Q is no flow control start"},
      {"\x1a", "26", "Ctrl-Z does not suspend"},
      {"\x1c", "28", "Ctrl-\\ does not quit"},
      {"\x16", "22", "Ctrl-V quotes nothing"},
      {"\x15", "21", "Ctrl-U erases no line"},
      {"\x04", "4", "Ctrl-D is no end of file"},
      {"\r", "13", "Enter stays a carriage return"},
  };
  PtyProgram program(ProbeOptions());
  ExpectProbePicture(program);
  std::string echoed = "keys:";
  for (const Key& key : keys) {
    SCOPED_TRACE(key.what);
    program.Type(key.bytes);
    echoed += std::string(" ") + key.echo;
    EXPECT_TRUE(program.WaitForText(kProbeEchoRow, echoed + " ")) << program.ScreenText();
  }
}

}  // namespace
}  // namespace testing_support
