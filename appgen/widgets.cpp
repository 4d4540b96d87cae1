#include "widgets.h"

#include <iterator>
#include <optional>
#include <string_view>

#include "console.h"
#include "screens.h"
#include "script_builder.h"

namespace appgen {
namespace {

constexpr int kPanelPromptRow = 22;
constexpr int kPanelPromptColumn = 53;

// One piece of the prompt design: a colour change (or none), then a text
// item at an offset from the prompt's first column. The base string of the
// first piece is overwritten cell by cell by the later ones.
struct PromptPiece {
  std::optional<int> foreground;
  std::optional<int> background;
  int offset;
  std::string_view text;
};

constexpr std::optional<int> kSame = ScriptBuilder::kUnchanged;
constexpr PromptPiece kPromptDesign[] = {
    {31, 0, 0, ".      \xFA \xFA     ."},
    {25, 0, 1, "\xF9"},
    {kSame, kSame, 14, "\xF9"},
    {17, 0, 2, "\xF8"},
    {kSame, kSame, 13, "\xF8"},
    {8, kSame, 3, "lick"},
    {kSame, kSame, 8, "a"},
    {kSame, kSame, 10, "key"},
};

constexpr std::string_view kPromptBlanks = "                ";
static_assert(kPromptBlanks.size() == 16);

// The design at (row, column). A prompt that stays on screen hides the
// cursor just before its last text item, as the prompt has always done.
ScriptBuilder PromptDesign(int row, int column, bool hideBeforeLastItem) {
  ScriptBuilder script;
  constexpr std::size_t kLast = std::size(kPromptDesign) - 1;
  for (std::size_t i = 0; i <= kLast; ++i) {
    const PromptPiece& piece = kPromptDesign[i];
    if (piece.foreground || piece.background) script.Colour(piece.foreground, piece.background);
    script.Move(row, column + piece.offset);
    if (i == kLast && hideBeforeLastItem) script.Cursor(false);
    script.Text(piece.text);
  }
  return script;
}

}  // namespace

std::vector<DrawOp> PanelKeyPromptScript() {
  ScriptBuilder script = PromptDesign(kPanelPromptRow, kPanelPromptColumn, false);
  script.Move(1, 1).Cursor(false).Colour(0, 0).WaitKey();
  script.Write(kPanelPromptRow, kPanelPromptColumn, kPromptBlanks);
  return script.Ops();
}

std::vector<DrawOp> StayingKeyPromptScript(int row, int column) {
  ScriptBuilder script = PromptDesign(row, column, true);
  script.WaitKey();
  return script.Ops();
}

void PanelKeyPrompt(console::Console& console) { RunScript(console, PanelKeyPromptScript()); }

void CentreKeyPrompt(console::Console& console) {
  RunScript(console, StayingKeyPromptScript(13, 29));
}

void BottomKeyPrompt(console::Console& console) {
  RunScript(console, StayingKeyPromptScript(22, 34));
}

void PanelEraser(console::Console& console) { RunScript(console, screens::kPanelEraser); }

}  // namespace appgen
