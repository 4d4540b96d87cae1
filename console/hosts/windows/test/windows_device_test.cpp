// The Windows console device against a stand-in console: which rows each
// frame writes, the cursor, keys and control events into presses and
// breaks, the console's close, a resize and the too-small notice, and when
// a wait needs a timeout.
#include "windows_device.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console.h"
#include "renderer.h"

namespace console {
namespace {

using namespace control_key;

// A console that keeps what was written and serves scripted input, one
// batch per read (its control notes first); a wait with nothing left to
// serve ends the test.
class StandInConsole : public ConsoleHost {
 public:
  // What one look at the console finds. TakeNotes empties the notes but leaves the batch in the
  // queue; ReadInput then takes the keys and removes it.
  struct Input {
    std::vector<ConsoleKey> keys;
    bool resized = false;
    ConsoleNotes notes;
  };

  // Changing this alone tells the device nothing: the tests that do so also queue a batch with
  // `resized` set.
  ConsoleSize size{80, 25};
  std::deque<Input> inputs;
  // Rows counted from 0, in the order written. It grows until a test clears it, while `rows` keeps
  // the latest cells of every row.
  std::vector<int> rowsWritten;
  std::array<ConsoleRow, Screen::kRows> rows{};
  std::vector<ConsoleCell> notice;
  int cursorRow = 0, cursorColumn = 0;
  bool cursorVisible = false;
  // One entry per wait, nullopt for a wait without a timeout.
  std::vector<std::optional<std::chrono::milliseconds>> waits;
  std::size_t lastRoom = 0;
  // Counts reads that find nothing queued too, so 0 means the device never asked.
  int reads = 0;

  ConsoleSize WindowSize() const override { return size; }
  void WriteRow(int row, const ConsoleRow& cells) override {
    rowsWritten.push_back(row);
    rows[static_cast<std::size_t>(row)] = cells;
  }
  void WriteCells(const std::vector<ConsoleCell>& cells, ConsoleSize) override { notice = cells; }
  void PlaceCursor(int row, int column, bool visible) override {
    cursorRow = row;
    cursorColumn = column;
    cursorVisible = visible;
  }
  // `room` is recorded but does not shorten the batch, so a test checks the limit through
  // lastRoom.
  void ReadInput(std::vector<ConsoleKey>& keys, std::size_t room, bool& resized) override {
    ++reads;
    lastRoom = room;
    if (inputs.empty()) return;
    keys = inputs.front().keys;
    resized = inputs.front().resized;
    inputs.pop_front();
  }
  // Returns at once while a batch is queued, so no test spends real time here. The throw stops a
  // device that would otherwise loop for ever on an empty queue; the wait is recorded first.
  void Wait(std::optional<std::chrono::milliseconds> timeout) override {
    waits.push_back(timeout);
    if (inputs.empty()) throw std::runtime_error("waits with no input left");
  }
  // Clears both notes once given, whereas WindowsConsole clears only the break and goes on
  // reporting a close.
  ConsoleNotes TakeNotes() override {
    if (inputs.empty()) return {};
    ConsoleNotes notes = inputs.front().notes;
    inputs.front().notes = {};
    return notes;
  }

  std::u16string RowText(int row) const {
    std::u16string text;
    for (const ConsoleCell& cell : rows[static_cast<std::size_t>(row)]) text += cell.character;
    return text;
  }
};

ConsoleKey Down(std::uint16_t scanCode, char16_t character, std::uint32_t state = 0) {
  return {true, scanCode, character, state};
}
ConsoleKey Up(std::uint16_t scanCode, char16_t character) { return {false, scanCode, character, 0}; }

std::vector<int> AllRows() {
  std::vector<int> rows;
  for (int row = 0; row < Screen::kRows; ++row) rows.push_back(row);
  return rows;
}

// The first frame has nothing to be compared with, so all 25 rows are written; later frames write
// only what differs.
TEST(WindowsConsoleDevice, WritesOnlyTheRowsAFrameChangesAndPlacesTheCursor) {
  StandInConsole stand;
  WindowsConsoleDevice device(stand);
  Screen screen;
  screen.WriteText("hello");
  device.Present(screen);
  EXPECT_EQ(stand.rowsWritten, AllRows());
  EXPECT_EQ(stand.RowText(0).substr(0, 6), u"hello ");
  // Five letters from column 1 leave the cursor at column 6; cursor positions count from 1, unlike
  // the row numbers in rowsWritten.
  EXPECT_EQ((std::array{stand.cursorRow, stand.cursorColumn}), (std::array{1, 6}));
  EXPECT_TRUE(stand.cursorVisible);

  stand.rowsWritten.clear();
  screen.MoveTo(12, 75);
  screen.WriteText("world!!");  // past column 80: wraps onto row 13
  screen.SetCursorVisible(false);
  device.Present(screen);
  // "world!" fills columns 75 to 80 of row 12 and the last "!" lands on row 13, which are rows 11
  // and 12 counted from 0.
  EXPECT_EQ(stand.rowsWritten, (std::vector<int>{11, 12}));
  EXPECT_FALSE(stand.cursorVisible);

  stand.rowsWritten.clear();
  screen.MoveTo(25, 75);
  screen.WriteText("edge!!");  // the last write leaves the cursor past column 80
  device.Present(screen);
  EXPECT_EQ(stand.rowsWritten, std::vector<int>{24});
  // The six characters end exactly at column 80. The console accepts columns 1 to 80 only, so the
  // cursor is held at 80.
  EXPECT_EQ((std::array{stand.cursorRow, stand.cursorColumn}), (std::array{25, 80}));
  // The list is deliberately not cleared: a second write of row 24 would show as another entry.
  device.Present(screen);
  EXPECT_EQ(stand.rowsWritten, std::vector<int>{24}) << "an unchanged frame writes nothing";
}

// The break can come as a key event or as a note from the control handler. Either way it sets the
// flag and queues no press, and a key arriving with it is kept.
TEST(WindowsConsoleDevice, KeyEventsBecomePressesAndCtrlCTheBreak) {
  struct Case {
    const char* name;
    std::vector<ConsoleKey> events;
    ConsoleNotes notes;
    std::vector<KeyPress> presses;
    bool breakPressed;
  };
  const Case cases[] = {
      {"typed keys, key-ups and a lone Shift dropped",
       {Down(0x2A, 0, kShift), Down(0x1E, u'A', kShift), Up(0x1E, u'A'), Up(0x2A, 0), Down(0x1C, u'\r')},
       {},
       {{'A', 0x1E}, {0x0D, 0x1C}},
       false},
      {"Ctrl+C as a key event", {Down(0x2E, 0x03, kLeftCtrl)}, {}, {}, true},
      {"Ctrl-C through the control handler", {}, {true, false}, {}, true},
      {"an arrow beside the break", {Down(0x48, 0, kEnhancedKey)}, {true, false}, {{0, 0x48}}, true},
  };
  for (const Case& c : cases) {
    StandInConsole stand;
    stand.inputs.push_back({c.events, false, c.notes});
    WindowsConsoleDevice device(stand);
    std::deque<KeyPress> keys;
    bool breakPressed = false;
    // Waiting is allowed here, yet the batch is already queued, so the device has to look before
    // it sleeps.
    device.Collect(keys, breakPressed, true);
    EXPECT_EQ(std::vector<KeyPress>(keys.begin(), keys.end()), c.presses) << c.name;
    EXPECT_EQ(breakPressed, c.breakPressed) << c.name;
    EXPECT_TRUE(stand.waits.empty()) << c.name << ": it waited with something arrived";
  }
}

// The batch carries both a key and the closing note. The close wins: the program ends with its own
// status and the key is never queued.
TEST(WindowsConsoleDevice, AClosingConsoleEndsTheProgram) {
  StandInConsole stand;
  stand.inputs.push_back({{Down(0x1E, u'a')}, false, {false, true}});
  WindowsConsoleDevice device(stand);
  std::deque<KeyPress> keys;
  bool breakPressed = false;
  // Caught by hand rather than with EXPECT_THROW, because the exit status inside the exception is
  // checked too.
  try {
    device.Collect(keys, breakPressed, false);
    ADD_FAILURE() << "the run went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.ExitStatus(), WindowsConsoleDevice::kClosedStatus);
  }
  EXPECT_TRUE(device.Closing());
  EXPECT_TRUE(keys.empty());
}

TEST(WindowsConsoleDevice, AFullQueueLeavesTheEventsInTheConsole) {
  StandInConsole stand;
  stand.inputs.push_back({{Down(0x1E, u'a')}, false, {}});
  WindowsConsoleDevice device(stand);
  std::deque<KeyPress> keys(Device::kMostWaitingPresses, KeyPress{'x', 0x2D});
  bool breakPressed = false;
  device.Collect(keys, breakPressed, false);
  EXPECT_EQ(stand.reads, 0);
  EXPECT_EQ(keys.size(), Device::kMostWaitingPresses);
  // Leaves exactly kRoomWorthARead places free, enough for a read. The 'a' is still there to be
  // read because the first call, with the queue full, never touched the console.
  keys.resize(Device::kMostWaitingPresses - Device::kRoomWorthARead);
  device.Collect(keys, breakPressed, false);
  EXPECT_EQ(stand.lastRoom, Device::kRoomWorthARead);
  EXPECT_EQ(keys.back(), (KeyPress{'a', 0x1E}));
}

// Collect is given no screen, so both the notice and the later repaint must come from what the
// device kept of the last Present.
TEST(WindowsConsoleDevice, AResizeRepaintsAndATooSmallConsoleGetsTheNotice) {
  StandInConsole stand;
  WindowsConsoleDevice device(stand);
  Screen screen;
  screen.WriteText("picture");
  device.Present(screen);

  stand.rowsWritten.clear();
  stand.size = {60, 20};
  stand.inputs.push_back({{Down(0x39, u' ')}, true, {}});
  std::deque<KeyPress> keys;
  bool breakPressed = false;
  device.Collect(keys, breakPressed, false);
  EXPECT_TRUE(stand.rowsWritten.empty()) << "no picture on a console too small for it";
  // Rows come first here, columns first in ConsoleSize: 60 columns by 20 rows.
  std::string notice = Renderer::TooSmallNotice(20, 60);
  // An ASSERT, since the loop below indexes these 1200 cells. They run on from row to row without
  // line breaks, so cell i holds character i of the notice.
  ASSERT_EQ(stand.notice.size(), 60u * 20u);
  for (std::size_t i = 0; i < notice.size(); ++i)
    EXPECT_EQ(stand.notice[i].character, static_cast<char16_t>(notice[i])) << i;
  EXPECT_EQ(stand.notice[notice.size()].character, u' ');
  EXPECT_EQ(keys.size(), 1u) << "the key that came with the resize still counts";

  stand.notice.clear();
  device.Present(screen);
  EXPECT_TRUE(stand.notice.empty()) << "the notice is written once";

  stand.size = {80, 25};
  stand.inputs.push_back({{}, true, {}});
  // No Present in between: the resize alone must bring back all 25 rows, which the notice had
  // replaced.
  device.Collect(keys, breakPressed, false);
  EXPECT_EQ(stand.rowsWritten, AllRows());
  EXPECT_EQ(stand.RowText(0).substr(0, 7), u"picture");
}

// Both passes share one device and differ only in the colour: 30 is 14 with blinking added (16
// more).
TEST(WindowsConsoleDevice, OnlyABlinkingCellGivesTheWaitATimeout) {
  StandInConsole stand;
  WindowsConsoleDevice device(stand);
  Screen screen;
  std::deque<KeyPress> keys;
  bool breakPressed = false;
  for (bool blinking : {false, true}) {
    screen.SetColour(blinking ? 30 : 14, 1);
    screen.MoveTo(3, 3);
    screen.WriteText("*");
    device.Present(screen);
    stand.waits.clear();
    // The empty batch makes the first look find nothing, so the device waits once; the second
    // batch brings the key that ends the call. Hence exactly one wait.
    stand.inputs.push_back({});
    stand.inputs.push_back({{Down(0x1E, u'a')}, false, {}});
    device.Collect(keys, breakPressed, true);
    ASSERT_EQ(stand.waits.size(), 1u);
    if (!blinking) {
      EXPECT_EQ(stand.waits[0], std::nullopt);
      continue;
    }
    ASSERT_TRUE(stand.waits[0].has_value());
    EXPECT_GT(stand.waits[0]->count(), 0);
    // Rounded up as a wait in whole milliseconds may be, so a half period with a fraction does not
    // fail the bound.
    EXPECT_LE(*stand.waits[0], std::chrono::ceil<std::chrono::milliseconds>(Renderer::kBlinkHalfPeriod));
  }
}

}  // namespace
}  // namespace console
