// A small program for the console's end-to-end tests. It draws a known
// picture, echoes every key it gets as its character code (row 22), and
// ends the way a key asks: 'q' normally, 'S' and 'A' by crashing with
// SIGSEGV or SIGABRT, 'T' by a trap instruction (SIGILL). The break key does what the first
// argument asks: "caret" for the caret-and-255 behaviour, anything else (or nothing) for the end at
// the next key. The other arguments are the programs' own (--door FILE ...).
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "run_program.h"

namespace {

constexpr char kEndKey = 'q';
constexpr char kSegvKey = 'S';
constexpr char kAbortKey = 'A';
constexpr char kTrapKey = 'T';
constexpr int kEchoRow = 22;
constexpr int kEndRow = 24;
constexpr std::size_t kEchoWidth = 70;

void DrawGlyphs(console::Console& console) {
  console.SetColour(14, 1);
  console.MoveTo(1, 1);
  console.WriteText("CONSOLE PROBE");
  console.SetColour(10, 4);
  console.MoveTo(2, 1);
  console.WriteText("\xB0\xB1\xB2\xDB\xDC\xDF\xCD\xC4\xFA\xF9\xF8\xED");
  // Control bytes in cells must show as their pictures, never act.
  console.SetColour(12, 0);
  console.MoveTo(3, 1);
  console.WriteText(std::string_view("\x01\x02\x03\x07\x0A\x0D\x1B\x7F", 8));
  console.SetColour(16 + 13, 2);
  console.MoveTo(4, 1);
  console.WriteText("BLINK");
}

void DrawPalette(console::Console& console) {
  for (int foreground = 0; foreground < 16; ++foreground) {
    console.SetColour(foreground, 0);
    console.MoveTo(5, 1 + foreground);
    console.WriteText("#");
  }
  for (int background = 0; background < 8; ++background) {
    console.SetColour(15, background);
    console.MoveTo(6, 1 + background);
    console.WriteText("@");
  }
}

void DrawPicture(console::Console& console) {
  console.ResetTextMode();
  DrawGlyphs(console);
  DrawPalette(console);
  // The last cell: a terminal left to wrap there scrolls the picture away.
  console.SetColour(0, 7);
  console.MoveTo(25, 80);
  console.WriteText("Z");
  console.SetCursorVisible(false);
}

std::string Describe(const console::KeyPress& press) {
  if (press.character != 0) return std::to_string(press.character);
  return "0/" + std::to_string(press.scan);
}

void Echo(console::Console& console, std::string& history, const console::KeyPress& press) {
  history += " " + Describe(press);
  if (history.size() > kEchoWidth) history.erase(0, history.size() - kEchoWidth);
  std::string line = "keys:" + history;
  console.SetColour(7, 0);
  console.MoveTo(kEchoRow, 1);
  console.WriteText(line + std::string(kEchoWidth + 6 - line.size(), ' '));
  console.MoveTo(kEchoRow, static_cast<int>(line.size()) + 1);
}

void ProbeBody(console::Console& console) {
  DrawPicture(console);
  console.SetColour(7, 0);
  console.MoveTo(kEchoRow, 1);
  console.WriteText("keys:");
  std::string history;
  for (;;) {
    console::KeyPress press = console.WaitPress();
    if (press.character == kEndKey) break;
    if (press.character == kSegvKey) raise(SIGSEGV);
    if (press.character == kAbortKey) raise(SIGABRT);
    if (press.character == kTrapKey) __builtin_trap();
    Echo(console, history, press);
  }
  console.MoveTo(kEndRow, 1);
}

}  // namespace

int main(int argc, char** argv) {
  bool caret = argc > 1 && std::strcmp(argv[1], "caret") == 0;
  auto behaviour = caret ? console::BreakBehaviour::kCaretAtNextOperation
                         : console::BreakBehaviour::kEndAtNextKey;
  // The rest as the programs take it: --door FILE runs the probe as a door.
  console::CommandLine line = console::ParseCommandLine(argc - caret, argv + caret);
  if (!line.error.empty()) {
    std::fprintf(stderr, "console_probe: %s\n", line.error.c_str());
    return 2;
  }
  int status = console::RunProgram("console_probe", line.options, behaviour, ProbeBody);
  // What follows the program on the terminal, as a shell prompt would: the
  // tests check it appears at the cursor in the terminal's own colours.
  constexpr std::string_view kAfter = "after";
  ssize_t ignored = write(STDOUT_FILENO, kAfter.data(), kAfter.size());
  (void)ignored;
  return status;
}
