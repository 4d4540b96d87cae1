#include "piece_page.h"

namespace litview {
namespace {

constexpr int kTitleColour = 12;
constexpr int kBodyColour = 4;
constexpr int kPromptColour = 8;
constexpr int kCreditsWaitColour = 15;
constexpr std::string_view kKeyPrompt = "-press a key-";
constexpr std::array<int, kCreditRowCount> kCreditRowColours = {12, 4, 7, 8};

void ShowTitleRow(console::Console& console, const Piece& piece) {
  console.SetColour(kTitleColour);
  console.WriteText("-");
  console.WriteText(piece.title);
  console.WriteText("-");
  console.NewLine();
  console.NewLine();
}

// The body goes on below the pause prompt on the same screen.
void Pause(console::Console& console) {
  console.SetColour(kPromptColour);
  console.WriteText(kKeyPrompt);
  console.NewLine();
  console.WaitKey();
  console.SetColour(kBodyColour);
}

void ShowBodyItem(console::Console& console, const BodyItem& item) {
  switch (item.kind) {
    case BodyItem::Kind::kText:
      console.WriteText(item.text);
      console.NewLine();
      break;
    case BodyItem::Kind::kEmpty:
      console.NewLine();
      break;
    case BodyItem::Kind::kPause:
      Pause(console);
      break;
  }
}

// Unlike a pause, the closing prompt has an empty row above it.
void ClosingPrompt(console::Console& console) {
  console.NewLine();
  console.SetColour(kPromptColour);
  console.WriteText(kKeyPrompt);
  console.NewLine();
  console.WaitKey();
}

}  // namespace

void ShowPiece(console::Console& console, const Piece& piece) {
  console.ClearScreen();
  ShowTitleRow(console, piece);
  console.SetColour(kBodyColour);
  for (const BodyItem& item : piece.body) ShowBodyItem(console, item);
  ClosingPrompt(console);
}

void ShowCredits(console::Console& console, const CreditRows& rows) {
  console.ClearScreen();
  for (std::size_t index = 0; index < kCreditRowCount; ++index) {
    console.SetColour(kCreditRowColours[index]);
    console.WriteText(rows[index]);
    console.NewLine();
  }
  // The prompt stays on row 5, in the colour of the last credits row.
  console.WriteText(kKeyPrompt);
  console.SetColour(kCreditsWaitColour);
  console.WaitKey();
  console.NewLine();
  throw console::ProgramEnd(0);
}

}  // namespace litview
