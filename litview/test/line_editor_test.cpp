// The reader's line editor on a scripted console: editing keys, recall
// from the buffer earlier lines left, the limit, and the echo's wrapping.
#include "line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_device.h"

namespace litview {
namespace {

using testing_support::Char;
using testing_support::ScriptedDevice;
using testing_support::ScriptExhausted;

// Feeds `typed` to the editor one press per batch and returns the line, or
// what the screen shows if the editor is still waiting.
struct EditorRun {
  ScriptedDevice device;
  console::Console console{device, console::BreakBehaviour::kCaretAtNextOperation};
  LineEditor editor{console};
};

std::vector<console::KeyPress> Presses(std::string_view typed) {
  std::vector<console::KeyPress> presses;
  for (char c : typed) presses.push_back(Char(c));
  return presses;
}

TEST(LineEditor, EditsRecallsAndEnds) {
  struct Case {
    const char* name;
    std::string typed;
    std::string line;
  };
  const Case cases[] = {
      {"plain", "abc\r", "abc"},
      {"backspace on empty does nothing", "\b\bab\r", "ab"},
      {"backspace and ctrl-s remove", "abcd\b\x13x\r", "abx"},
      {"escape and ctrl-a remove all",
       "abc\x1b"
       "de\x01"
       "f\r",
       "f"},
      {"ignored controls", "a\x1a\x02\x07\tb\r", "ab"},
  };
  for (const auto& c : cases) {
    EditorRun run;
    run.device.ThenEach(Presses(c.typed));
    run.console.MoveTo(12, 36);
    EXPECT_EQ(run.editor.ReadLine(), c.line) << c.name;
    EXPECT_EQ(run.console.screen().Row(), 13) << c.name;
    EXPECT_EQ(run.console.screen().Column(), 1) << c.name;
  }
}

TEST(LineEditor, BackspaceBlanksTheCellAndStopsAtColumn1) {
  EditorRun run;
  run.device.ThenEach(Presses("ab\b"));
  run.console.MoveTo(3, 1);
  EXPECT_THROW(run.editor.ReadLine(), ScriptExhausted);
  EXPECT_EQ(run.console.screen().RowText(3).substr(0, 3), "a  ");
  EXPECT_EQ(run.console.screen().Column(), 2);
}

TEST(LineEditor, TakesAtMost126Characters) {
  EditorRun run;
  run.device.ThenEach(Presses(std::string(127, 'x') + "\r"));
  run.console.MoveTo(1, 1);
  EXPECT_EQ(run.editor.ReadLine(), std::string(126, 'x'));
  EXPECT_EQ(run.console.screen().At(2, 46).glyph, 'x');  // the 126th
  EXPECT_EQ(run.console.screen().At(2, 47).glyph, ' ');  // the 127th was not echoed
}

TEST(LineEditor, CtrlDAndCtrlFRecallTheRememberedLine) {
  EditorRun run;
  run.device.ThenEach(Presses("hello\rJ\x04\x06\r\x06\b\b\x04\r"));
  run.console.MoveTo(1, 1);
  EXPECT_EQ(run.editor.ReadLine(), "hello");
  EXPECT_EQ(run.editor.ReadLine(), "Jello");  // J typed, e recalled, llo repeated
  EXPECT_EQ(run.editor.ReadLine(), "Jell");   // all recalled, two removed, one recalled again
}

TEST(LineEditor, EchoWrapsPastColumn80AndScrollsOnRow25) {
  EditorRun run;
  run.device.ThenEach(Presses("wxyz\r"));
  run.console.MoveTo(25, 78);
  EXPECT_EQ(run.editor.ReadLine(), "wxyz");
  const console::Screen& screen = run.console.screen();
  // w x y filled columns 78-80 of row 25, z wrapped and scrolled; Enter
  // scrolled once more.
  EXPECT_EQ(screen.RowText(23).substr(77, 3), "wxy");
  EXPECT_EQ(screen.RowText(24).substr(0, 2), "z ");
  EXPECT_EQ(screen.Row(), 25);
  EXPECT_EQ(screen.ScrollCount(), 2u);
}

}  // namespace
}  // namespace litview
