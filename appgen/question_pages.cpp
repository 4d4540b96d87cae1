#include "question_pages.h"

#include "answer_entry.h"
#include "console.h"
#include "script_builder.h"
#include "widgets.h"

namespace appgen {
namespace {

constexpr int kTitleRow = 9;
constexpr int kLastLetterColumn = 64;
constexpr int kClosingDotColumn = 66;
constexpr int kDashColumn = 51;
constexpr int kLabelColumn = 52;
constexpr int kOpenBracketColumn = 49;
constexpr int kFieldColumn = 50;
constexpr int kCloseBracketColumn = 74;

constexpr std::string_view kDot = "\xFA";
constexpr std::string_view kDash = "-";
constexpr std::string_view kFieldDots =
    "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
    "\xFA";
static_assert(kFieldDots.size() == 24);

int LengthOf(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

std::span<const QuestionPage> QuestionPagesOf(Kind kind) { return KindRowOf(kind).pages; }

// Each pass paints its piece of the title first, then its piece of every
// label row or answer row, top to bottom.
std::vector<DrawOp> QuestionPageScript(const QuestionPage& page) {
  const KindTitle& title = KindRowOf(page.kind).title;
  ScriptBuilder script;

  script.Colour(15, 0).Write(kTitleRow, title.dotColumn, kDot);
  for (const LabelRow& label : page.labels) script.Write(label.row, kDashColumn, kDash);

  script.Colour(7).Write(kTitleRow, title.dotColumn + 2, title.firstLetter);
  for (const AnswerField& field : page.fields) script.Write(field.row, kOpenBracketColumn, "[");

  script.Colour(8, 0).Write(kTitleRow, title.dotColumn + 3, title.middle);
  for (const AnswerField& field : page.fields) script.Write(field.row, kFieldColumn, kFieldDots);
  for (const LabelRow& label : page.labels) script.Write(label.row, kLabelColumn, label.text);

  script.Colour(1).Write(kTitleRow, kLastLetterColumn, title.lastLetter);
  for (const AnswerField& field : page.fields) script.Write(field.row, kCloseBracketColumn, "]");

  script.Colour(9).Write(kTitleRow, kClosingDotColumn, kDot);
  for (const LabelRow& label : page.labels)
    script.Write(label.row, kLabelColumn + LengthOf(label.text), kDash);
  return script.Ops();
}

void DrawQuestionPage(console::Console& console, const QuestionPage& page) {
  RunScript(console, QuestionPageScript(page));
}

void AskPageQuestions(console::Console& console, const QuestionPage& page, Answers& answers) {
  console.SetColour(15, 0);
  for (const AnswerField& field : page.fields) {
    console.MoveTo(field.row, kFieldColumn);
    console.SetCursorVisible(true);
    answers.*field.variable = ReadAnswer(console);
  }
}

void RunQuestionPages(console::Console& console, Kind kind, Answers& answers) {
  bool first = true;
  for (const QuestionPage& page : QuestionPagesOf(kind)) {
    if (!first) {
      PanelKeyPrompt(console);
      PanelEraser(console);
    }
    first = false;
    DrawQuestionPage(console, page);
    AskPageQuestions(console, page, answers);
  }
}

}  // namespace appgen
