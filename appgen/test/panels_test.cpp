// The menu panel and the closing panels against their composites, over the
// cells PanelEraser leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "console.h"
#include "screen_picture.h"
#include "screen_reading.h"
#include "screens.h"
#include "scripted_device.h"
#include "widgets.h"

namespace appgen {
namespace {

struct ColourRun {
  int row;
  int column;
  const char* text;
  int foreground;  // all on background 0
};

struct Panel {
  const char* name;
  Script script;
  int writes;
  std::vector<ColourRun> runs;
};

void PrintTo(const Panel& c, std::ostream* out) { *out << c.name; }

std::vector<ColourRun> MenuItemRuns(int row, const char* capital, const char* middle,
                                    const char* blue) {
  return {{row, 57, "·", 15},
          {row, 58, capital, 7},
          {row, 60, middle, 8},
          {row, 65, blue, 1},
          {row, 67, "·", 9}};
}

std::vector<ColourRun> Join(std::vector<std::vector<ColourRun>> parts) {
  std::vector<ColourRun> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Rows 11-14 of the Distro and Courier panels.
const std::vector<ColourRun> kSiteBody = {
    {11, 50, "G", 15},
    {11, 51, "oo", 7},
    {11, 53, "d, now, zip up t", 8},
    {11, 69, "hi", 1},
    {11, 71, "s", 9},
    {12, 50, "A", 15},
    {12, 51, "pp", 7},
    {12, 53, " up and upload it", 8},
    {12, 70, " t", 1},
    {12, 72, "o", 9},
    {13, 50, "T", 15},
    {13, 51, "he", 7},
    {13, 53, " nearest HQ, or g", 8},
    {13, 70, "iv", 1},
    {13, 72, "e", 9},
    {14, 50, "I", 15},
    {14, 51, "t", 7},
    {14, 53, "directly to a memb", 8},
    {14, 71, "er", 1},
    {14, 73, ".", 9},
};

std::vector<Panel> Panels() {
  return {
      {"Menu", screens::kMenuPanel, 25,
       Join({{{9, 50, "· A", 15},
              {9, 53, "ppl", 7},
              {9, 56, "ication·Gener", 8},
              {9, 69, "ato", 1},
              {9, 72, "r ·", 9},
              {12, 52, "A", 15},
              {12, 53, "re·", 7},
              {12, 56, "you·applying·", 8},
              {12, 69, "for", 1},
              {12, 72, ":", 9}},
             MenuItemRuns(14, "A·", "rtist", "··"),
             MenuItemRuns(16, "C·", "ourie", "r·"),
             MenuItemRuns(18, "D·", "istro", "··")})},
      {"Artist",
       screens::kArtistClosingPanel,
       35,
       {{9, 57, "·", 15},
        {9, 59, "A", 7},
        {9, 60, "rtis", 8},
        {9, 64, "t", 1},
        {9, 66, "·", 9},
        {11, 51, "G", 15},
        {11, 52, "oo", 7},
        {11, 54, "d, now, zip up", 8},
        {11, 68, " tw", 1},
        {11, 71, "o", 9},
        {12, 51, "O", 15},
        {12, 52, "f", 7},
        {12, 54, "your works and", 8},
        {12, 68, " zi", 1},
        {12, 71, "p", 9},
        {13, 51, "U", 15},
        {13, 52, "p", 7},
        {13, 54, "this App with", 8},
        {13, 68, "i", 1},
        {13, 69, "t", 9},
        {14, 51, "A", 15},
        {14, 52, "nd", 7},
        {14, 54, " upload it to", 8},
        {14, 68, "th", 1},
        {14, 70, "e", 9},
        {15, 51, "N", 15},
        {15, 52, "ea", 7},
        {15, 54, "rest HQ, or give", 8},
        {15, 71, "i", 1},
        {15, 72, "t", 9},
        {16, 51, "D", 15},
        {16, 52, "ir", 7},
        {16, 54, "ectly to a memb", 8},
        {16, 69, "er", 1},
        {16, 71, ".", 9}}},
      {"Distro", screens::kDistroClosingPanel, 25,
       Join({{{9, 57, "·", 15},
              {9, 59, "D", 7},
              {9, 60, "istr", 8},
              {9, 64, "o", 1},
              {9, 66, "·", 9}},
             kSiteBody})},
      {"Courier", screens::kCourierClosingPanel, 25,
       Join({{{9, 56, "·", 15},
              {9, 58, "C", 7},
              {9, 59, "ourie", 8},
              {9, 64, "r", 1},
              {9, 66, "·", 9}},
             kSiteBody})},
  };
}

class PanelTest : public ::testing::TestWithParam<Panel> {};

TEST_P(PanelTest, PaintsItsCompositeOverTheErasedWindowInTheColourRamp) {
  const Panel& panel = GetParam();
  testing_support::ScriptedDevice device;
  console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
  console.screen() = test::PatternedScreen();
  PanelEraser(console);
  console::Screen expected = console.screen();
  for (const ColourRun& run : panel.runs)
    test::Paint(expected, run.row, run.column, run.text, run.foreground, 0);

  RunScript(console, panel.script);

  EXPECT_TRUE(testing_support::SameCells(console.screen(), expected));
  auto writes = std::count_if(panel.script.begin(), panel.script.end(),
                              [](const DrawOp& op) { return std::holds_alternative<TextOp>(op); });
  EXPECT_EQ(writes, panel.writes);
}

INSTANTIATE_TEST_SUITE_P(AllPanels, PanelTest, ::testing::ValuesIn(Panels()),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The gaps between words are cells the panel never writes: they still hold
// the eraser's digits in black on black, whatever the page before showed.
TEST(ClosingPanel, WordGapsShowWhatTheEraserLeft) {
  testing_support::ScriptedDevice device;
  console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
  console.SetColour(15, 0);
  console.MoveTo(13, 46);
  console.WriteText(std::string(32, 'Q'));
  PanelEraser(console);
  RunScript(console, screens::kArtistClosingPanel);
  struct Gap {
    int column;
    char eraserDigit;
  };
  for (Gap gap : {Gap{53, '8'}, Gap{67, '2'}}) {
    const console::Cell& cell = console.screen().At(13, gap.column);
    EXPECT_EQ(cell.glyph, gap.eraserDigit) << "column " << gap.column;
    EXPECT_EQ(cell.colour, (console::Colour{0, false, 0})) << "column " << gap.column;
  }
}

}  // namespace
}  // namespace appgen
