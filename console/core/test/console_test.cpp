#include "console.h"

#include <gtest/gtest.h>

#include <string>

#include "exit_status.h"
#include "scripted_device.h"

namespace console {
namespace {

using testing_support::Char;
using testing_support::ExitStatusOf;
using testing_support::ScriptedDevice;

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
  EXPECT_EQ(ExitStatusOf([&] { console.PollKey(); }), 0) << "the break should end the program";
  EXPECT_EQ(console.screen().RowText(2).substr(0, 6), " menu ");
  EXPECT_EQ(console.screen().Row(), 2);  // nothing written
}

TEST(ConsoleBreak, LitviewWritesCaretCAndEndsWith255) {
  ScriptedDevice device;
  device.Then({Char('1'), Char('2')}, true);
  Console console(device, BreakBehaviour::kCaretAtNextOperation);
  console.MoveTo(12, 36);
  EXPECT_EQ(ExitStatusOf([&] { console.WaitKey(); }), 255) << "the break should end the program";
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

}  // namespace
}  // namespace console
