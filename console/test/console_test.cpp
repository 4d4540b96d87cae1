#include "console.h"

#include <gtest/gtest.h>

#include <string>

#include "scripted_device.h"

namespace console {
namespace {

using testing_support::Char;
using testing_support::ScriptedDevice;
using testing_support::ScriptExhausted;

// Feeds `typed` to litview's editor one press per batch and returns the
// line, or what the screen shows if the editor is still waiting.
struct EditorRun {
  ScriptedDevice device;
  Console console{device, BreakBehaviour::kCaretAtNextOperation};
};

std::vector<KeyPress> Presses(std::string_view typed) {
  std::vector<KeyPress> presses;
  for (char c : typed) presses.push_back(Char(c));
  return presses;
}

TEST(ConsoleResetTextMode, BlanksOnlyTheFirstTimeAndAlwaysSets7On0) {
  ScriptedDevice device;
  Console console(device, BreakBehaviour::kEndAtNextKey);
  console.SetColour(15, 1);
  console.MoveTo(5, 5);
  console.WriteText("x");
  console.ResetTextMode();
  EXPECT_EQ(console.screen().At(5, 5), (Cell{' ', {7, false, 0}}));
  EXPECT_EQ(console.screen().Row(), 1);
  console.SetColour(12, 2);
  console.MoveTo(3, 4);
  console.WriteText("kept");
  console.ResetTextMode();
  EXPECT_EQ(console.screen().RowText(3).substr(3, 4), "kept");
  EXPECT_EQ(console.screen().Row(), 3);
  EXPECT_EQ(console.screen().Column(), 8);
  EXPECT_EQ(console.screen().CurrentColour(), (Colour{7, false, 0}));
  EXPECT_EQ(device.textModeRequests, 1);
}

TEST(ConsolePollKey, NeverWaitsAndGivesExtendedKeysAsNulAndScan) {
  ScriptedDevice device;
  device.Then({Char('a'), testing_support::kUp});
  Console console(device, BreakBehaviour::kEndAtNextKey);
  EXPECT_EQ(console.PollKey(), "");
  console.AwaitInput();
  EXPECT_EQ(console.PollKey(), "a");
  EXPECT_EQ(console.PollKey(), std::string("\0H", 2));
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_EQ(device.blockingWaits, 1);
}

TEST(ConsoleBreak, AppgenEndsQuietlyAtTheNextPressTaken) {
  ScriptedDevice device;
  device.ThenBreak().Then({Char('x')});
  Console console(device, BreakBehaviour::kEndAtNextKey);
  console.MoveTo(2, 2);
  console.WriteText("menu");
  console.AwaitInput();  // the break alone does not end the wait
  try {
    console.PollKey();
    FAIL() << "the break should end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.ExitStatus(), 0);
  }
  EXPECT_EQ(console.screen().RowText(2).substr(0, 6), " menu ");
  EXPECT_EQ(console.screen().Row(), 2);  // nothing written
}

TEST(ConsoleBreak, LitviewWritesCaretCAndEndsWith255) {
  ScriptedDevice device;
  device.Then({Char('1'), Char('2')}, true);
  Console console(device, BreakBehaviour::kCaretAtNextOperation);
  console.MoveTo(12, 36);
  try {
    console.WaitKey();
    FAIL() << "the break should end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.ExitStatus(), 255);
  }
  EXPECT_EQ(console.screen().RowText(12).substr(35, 3), "^C ");
  EXPECT_EQ(console.screen().Row(), 13);
  EXPECT_EQ(console.screen().Column(), 1);
}

TEST(ConsoleBreak, LitviewActsAtTheNextWriteButAppgenWaitsForAKey) {
  for (auto behaviour : {BreakBehaviour::kCaretAtNextOperation, BreakBehaviour::kEndAtNextKey}) {
    ScriptedDevice device;
    Console console(device, behaviour);
    console.MoveTo(3, 1);
    device.breakArrived = true;
    if (behaviour == BreakBehaviour::kCaretAtNextOperation) {
      EXPECT_THROW(console.WriteText("page"), ProgramEnd);
      EXPECT_EQ(console.screen().RowText(3).substr(0, 4), "^C  ");
    } else {
      console.WriteText("page");
      EXPECT_EQ(console.screen().RowText(3).substr(0, 4), "page");
    }
  }
}

TEST(LitviewEditor, EditsRecallsAndEnds) {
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
    EXPECT_EQ(run.console.ReadLine(), c.line) << c.name;
    EXPECT_EQ(run.console.screen().Row(), 13) << c.name;
    EXPECT_EQ(run.console.screen().Column(), 1) << c.name;
  }
}

TEST(LitviewEditor, BackspaceBlanksTheCellAndStopsAtColumn1) {
  EditorRun run;
  run.device.ThenEach(Presses("ab\b"));
  run.console.MoveTo(3, 1);
  EXPECT_THROW(run.console.ReadLine(), ScriptExhausted);
  EXPECT_EQ(run.console.screen().RowText(3).substr(0, 3), "a  ");
  EXPECT_EQ(run.console.screen().Column(), 2);
}

TEST(LitviewEditor, TakesAtMost126Characters) {
  EditorRun run;
  run.device.ThenEach(Presses(std::string(127, 'x') + "\r"));
  run.console.MoveTo(1, 1);
  EXPECT_EQ(run.console.ReadLine(), std::string(126, 'x'));
  EXPECT_EQ(run.console.screen().At(2, 46).glyph, 'x');  // the 126th
  EXPECT_EQ(run.console.screen().At(2, 47).glyph, ' ');  // the 127th was not echoed
}

TEST(LitviewEditor, CtrlDAndCtrlFRecallTheRememberedLine) {
  EditorRun run;
  run.device.ThenEach(Presses("hello\rJ\x04\x06\r\x06\b\b\x04\r"));
  run.console.MoveTo(1, 1);
  EXPECT_EQ(run.console.ReadLine(), "hello");
  EXPECT_EQ(run.console.ReadLine(), "Jello");  // J typed, e recalled, llo repeated
  EXPECT_EQ(run.console.ReadLine(), "Jell");   // all recalled, two removed, one recalled again
}

TEST(LitviewEditor, EchoWrapsPastColumn80AndScrollsOnRow25) {
  EditorRun run;
  run.device.ThenEach(Presses("wxyz\r"));
  run.console.MoveTo(25, 78);
  EXPECT_EQ(run.console.ReadLine(), "wxyz");
  const Screen& screen = run.console.screen();
  // w x y filled columns 78-80 of row 25, z wrapped and scrolled; Enter
  // scrolled once more.
  EXPECT_EQ(screen.RowText(23).substr(77, 3), "wxy");
  EXPECT_EQ(screen.RowText(24).substr(0, 2), "z ");
  EXPECT_EQ(screen.Row(), 25);
  EXPECT_EQ(screen.ScrollCount(), 2u);
}

}  // namespace
}  // namespace console
