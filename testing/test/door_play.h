#pragma once
// Playing a BBS caller of a door (door_caller.h): what the caller's code
// page 437 terminal shows against the program's virtual screen, the runs
// the door tests play, and their node folders.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cp437.h"
#include "door_caller.h"
#include "renderer.h"
#include "screen_reading.h"
#include "virtual_run.h"

namespace testing_support {

inline const std::string kCrNul("\r\0", 2);
inline const std::string kByteFF(1, '\xff');

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "door-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string Path() const { return path_.string(); }
  std::string Read(const std::string& name) const {
    std::ifstream file(path_ / name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

// What the caller sees in a cell is `want`: on a code page 437 ANSI
// terminal a control code shows as its look-alike and a bright foreground
// as bold with the colour's low half; a blank shows only its background,
// a steady full block only its foreground.
inline bool ShowsOnBbsTerminal(const ShownCell& shown, const console::Cell& want) {
  std::uint8_t glyph = console::Cp437LookAlike(want.glyph);
  bool steadyBlock = glyph == 0xDB && !want.colour.blink;
  if (!steadyBlock && shown.background != want.colour.background) return false;
  if (console::ShowsBlank(glyph)) return shown.glyph == " ";
  int foreground = want.colour.foreground;
  return shown.glyph == console::Cp437Utf8(glyph) && shown.foreground == (foreground & 7) &&
         shown.bold == (foreground >= 8) && shown.blink == want.colour.blink;
}

// Every cell as the caller sees it, and a shown cursor where the program's
// is (a hidden one cannot be seen).
inline ::testing::AssertionResult SameCells(const DoorCaller& caller,
                                            const console::Screen& expected) {
  ::testing::AssertionResult same = SameRows(caller, expected, [&](int row, int column) {
    return ShowsOnBbsTerminal(caller.CellAt(row, column), expected.At(row, column));
  });
  if (!same) return same;
  return SameCursor(caller, expected);
}

// The caller's row 25, as text.
inline std::string LastRow(const DoorCaller& caller) {
  std::string text = caller.ScreenText();
  std::size_t start = text.rfind('\n', text.size() - 2) + 1;
  return text.substr(start, text.size() - 1 - start);
}

inline const std::string kTimeUpRow = "Your time on the board is up." + std::string(51, ' ');

// Types each step once the caller sees the picture the program shows while
// waiting for it, then checks the last picture; false at the first picture
// that did not come. `timeout` is each picture's and the end's.
inline bool SeeEachPicture(DoorCaller& caller, const Program& program,
                           const std::vector<Step>& steps, const std::string& folder,
                           std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  for (std::size_t count = 0; count <= steps.size(); ++count) {
    console::Screen expected = VirtualScreen(program, steps, count, folder);
    bool shown = caller.WaitUntil([&] { return bool(SameCells(caller, expected)); }, timeout);
    EXPECT_TRUE(shown) << "before step " << count << "\n" << SameCells(caller, expected).message();
    if (!shown) return false;
    if (count < steps.size()) caller.Type(steps[count].bytes);
  }
  return true;
}

// As SeeEachPicture; returns the exit status.
inline std::optional<int> PlayTheCaller(
    DoorCaller& caller, const Program& program, const std::vector<Step>& steps,
    const std::string& folder, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  if (!SeeEachPicture(caller, program, steps, folder, timeout)) return std::nullopt;
  return caller.WaitExit(timeout);
}

// A whole Courier application: the start key, Down and Enter in the menu,
// eight answers with Enter as each client sends it (CR NUL, CR LF, a lone
// CR), code page 437 letters and a 0xFF typed as telnet doubles it, the
// page keys and the five closing keys.
inline std::vector<Step> CourierRun() {
  std::vector<Step> steps = {Key(' '), {"\x1b[B", {kDown}}, {kCrNul, {kEnter}}};
  const std::string answers[] = {"Smith, John",  "Caf\x82", "a2", "a3",
                                 kByteFF + "b4", "b5",      "b6", "b7"};
  const std::string enters[] = {kCrNul, "\r\n", "\r"};
  for (int n = 0; n < 8; ++n) {
    if (n == 4) steps.push_back(Key(' '));
    Step step = Text(answers[n], enters[n % 3]);
    // What the caller's client sends for a typed 0xFF.
    if (answers[n].starts_with(kByteFF)) step.bytes.insert(0, kByteFF);
    steps.push_back(step);
  }
  for (char key : std::string("12345")) steps.push_back(Key(key));
  return steps;
}

// litview: piece 5, Up, a key back to the menu, piece 7 and the credits.
inline std::vector<Step> LitviewRun() {
  return {
      {"5" + kCrNul, {Char('5'), kEnter}}, {"\x1b[A", {kUp}}, Key('x'),
      {"7\r\n", {Char('7'), kEnter}},      Key('x'),
  };
}

// A DOOR.SYS of 52 lines for a caller with `minutes` left, in ANSI.
inline std::string DoorSys(long minutes) {
  std::string text = "COM0:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nY\r\nY\r\nAnn Caller\r\n";
  for (int line = 11; line <= 52; ++line) {
    if (line == 19) {
      text += std::to_string(minutes);
    } else if (line == 20) {
      text += "GR";
    } else {
      text += "0";
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace testing_support
