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

// Row 9 of a page. Courier's middle piece runs on to column 64, where the
// next pass writes its last letter again in blue.
struct KindTitle {
  int dotColumn;
  std::string_view firstLetter;
  std::string_view middle;
  std::string_view lastLetter;
};

KindTitle TitleOf(Kind kind) {
  switch (kind) {
    case Kind::kArtist:
      return {57, "A", "rtis", "t"};
    case Kind::kCourier:
      return {56, "C", "ourier", "r"};
    case Kind::kDistro:
      return {57, "D", "istr", "o"};
  }
  return {};
}

constexpr LabelRow kPersonalLabels[] = {
    {10, "Handle"}, {12, "Real Name"}, {14, "BirthDate"}, {16, "Phone Number"}};
constexpr AnswerField kPersonalFields[] = {{11, &Answers::answerHandle},
                                           {13, &Answers::answerRealName},
                                           {15, &Answers::answerBirthDate},
                                           {17, &Answers::answerPhoneNumber}};

constexpr LabelRow kArtistBackgroundLabels[] = {{10, "Other Affiliations"},
                                                {12, "How Long Have You"},
                                                {13, "Been Drawing"},
                                                {15, "Why Do You Want To"},
                                                {16, "Join QoR"}};
constexpr AnswerField kArtistBackgroundFields[] = {{11, &Answers::answerPersonalAffiliations},
                                                   {14, &Answers::answerExperience},
                                                   {17, &Answers::answerWhyWantIn}};

constexpr LabelRow kArtistReferenceLabels[] = {{10, "Board Reference"},
                                               {12, "Number Of Board"},
                                               {14, "User Reference"},
                                               {16, "Last Words...."}};
constexpr AnswerField kArtistReferenceFields[] = {{11, &Answers::answerBoardReference},
                                                  {13, &Answers::answerReferenceNumber},
                                                  {15, &Answers::answerUserReference},
                                                  {17, &Answers::answerLastWords}};

constexpr LabelRow kDistroBoardLabels[] = {
    {10, "Board Name"}, {12, "Board Number"}, {14, "Number of Users"}, {16, "Location"}};
constexpr AnswerField kDistroBoardFields[] = {{11, &Answers::answerBoardName},
                                              {13, &Answers::answerBoardNumber},
                                              {15, &Answers::answerUserCount},
                                              {17, &Answers::answerLocation}};

constexpr LabelRow kDistroNetworkLabels[] = {{10, "Other Affiliations"},
                                             {12, "Can You Call LD"},
                                             {14, "List Nets <if any>"},
                                             {16, "Do You Need A Courier"}};
constexpr AnswerField kDistroNetworkFields[] = {{11, &Answers::answerBoardAffiliations},
                                                {13, &Answers::answerCanCallLD},
                                                {15, &Answers::answerNets},
                                                {17, &Answers::answerNeedCourier}};

constexpr LabelRow kCourierReferenceLabels[] = {{10, "Board Reference"},
                                                {12, "Number Of Board"},
                                                {14, "User Reference"},
                                                {16, "LD Area You Call"}};
constexpr AnswerField kCourierReferenceFields[] = {{11, &Answers::answerBoardReference},
                                                   {13, &Answers::answerReferenceNumber},
                                                   {15, &Answers::answerUserReference},
                                                   {17, &Answers::answerLdCallingArea}};

constexpr QuestionPage kArtistPages[] = {
    {Kind::kArtist, kPersonalLabels, kPersonalFields},
    {Kind::kArtist, kArtistBackgroundLabels, kArtistBackgroundFields},
    {Kind::kArtist, kArtistReferenceLabels, kArtistReferenceFields},
};
constexpr QuestionPage kCourierPages[] = {
    {Kind::kCourier, kPersonalLabels, kPersonalFields},
    {Kind::kCourier, kCourierReferenceLabels, kCourierReferenceFields},
};
constexpr QuestionPage kDistroPages[] = {
    {Kind::kDistro, kPersonalLabels, kPersonalFields},
    {Kind::kDistro, kDistroBoardLabels, kDistroBoardFields},
    {Kind::kDistro, kDistroNetworkLabels, kDistroNetworkFields},
};

int LengthOf(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

std::span<const QuestionPage> QuestionPagesOf(Kind kind) {
  switch (kind) {
    case Kind::kArtist:
      return kArtistPages;
    case Kind::kCourier:
      return kCourierPages;
    case Kind::kDistro:
      return kDistroPages;
  }
  return {};
}

// Each pass paints its piece of the title first, then its piece of every
// label row or answer row, top to bottom.
std::vector<DrawOp> QuestionPageScript(const QuestionPage& page) {
  KindTitle title = TitleOf(page.kind);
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
