#include "question_pages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console.h"
#include "recording_device.h"
#include "screen_picture.h"
#include "screen_reading.h"
#include "widgets.h"

namespace appgen {
namespace {

struct Label {
  int row;
  const char* text;
};
struct Field {
  int row;
  AnswerVariable variable;
};
struct ExpectedPage {
  const char* name;
  Kind kind;
  std::size_t index;
  int dotColumn;
  const char* firstLetter;
  const char* middle;  // as the user sees it, up to column 63
  const char* lastLetter;
  std::vector<Label> labels;
  std::vector<Field> fields;
};

void PrintTo(const ExpectedPage& page, std::ostream* out) { *out << page.name; }

const std::vector<Label> kPersonalLabels = {
    {10, "Handle"}, {12, "Real Name"}, {14, "BirthDate"}, {16, "Phone Number"}};
const std::vector<Field> kPersonalFields = {{11, &Answers::answerHandle},
                                            {13, &Answers::answerRealName},
                                            {15, &Answers::answerBirthDate},
                                            {17, &Answers::answerPhoneNumber}};

const ExpectedPage kPages[] = {
    {"Artist1", Kind::kArtist, 0, 57, "A", "rtis", "t", kPersonalLabels, kPersonalFields},
    {"Artist2",
     Kind::kArtist,
     1,
     57,
     "A",
     "rtis",
     "t",
     {{10, "Other Affiliations"},
      {12, "How Long Have You"},
      {13, "Been Drawing"},
      {15, "Why Do You Want To"},
      {16, "Join QoR"}},
     {{11, &Answers::answerPersonalAffiliations},
      {14, &Answers::answerExperience},
      {17, &Answers::answerWhyWantIn}}},
    {"Artist3",
     Kind::kArtist,
     2,
     57,
     "A",
     "rtis",
     "t",
     {{10, "Board Reference"},
      {12, "Number Of Board"},
      {14, "User Reference"},
      {16, "Last Words...."}},
     {{11, &Answers::answerBoardReference},
      {13, &Answers::answerReferenceNumber},
      {15, &Answers::answerUserReference},
      {17, &Answers::answerLastWords}}},
    {"Distro1", Kind::kDistro, 0, 57, "D", "istr", "o", kPersonalLabels, kPersonalFields},
    {"Distro2",
     Kind::kDistro,
     1,
     57,
     "D",
     "istr",
     "o",
     {{10, "Board Name"}, {12, "Board Number"}, {14, "Number of Users"}, {16, "Location"}},
     {{11, &Answers::answerBoardName},
      {13, &Answers::answerBoardNumber},
      {15, &Answers::answerUserCount},
      {17, &Answers::answerLocation}}},
    {"Distro3",
     Kind::kDistro,
     2,
     57,
     "D",
     "istr",
     "o",
     {{10, "Other Affiliations"},
      {12, "Can You Call LD"},
      {14, "List Nets <if any>"},
      {16, "Do You Need A Courier"}},
     {{11, &Answers::answerBoardAffiliations},
      {13, &Answers::answerCanCallLD},
      {15, &Answers::answerNets},
      {17, &Answers::answerNeedCourier}}},
    {"Courier1", Kind::kCourier, 0, 56, "C", "ourie", "r", kPersonalLabels, kPersonalFields},
    {"Courier2",
     Kind::kCourier,
     1,
     56,
     "C",
     "ourie",
     "r",
     {{10, "Board Reference"},
      {12, "Number Of Board"},
      {14, "User Reference"},
      {16, "LD Area You Call"}},
     {{11, &Answers::answerBoardReference},
      {13, &Answers::answerReferenceNumber},
      {15, &Answers::answerUserReference},
      {17, &Answers::answerLdCallingArea}}},
};

// Every variable, to check that a page fills its own and no others.
const AnswerVariable kAllVariables[] = {
    &Answers::answerHandle,
    &Answers::answerRealName,
    &Answers::answerBirthDate,
    &Answers::answerPhoneNumber,
    &Answers::answerPersonalAffiliations,
    &Answers::answerExperience,
    &Answers::answerWhyWantIn,
    &Answers::answerBoardReference,
    &Answers::answerReferenceNumber,
    &Answers::answerUserReference,
    &Answers::answerLastWords,
    &Answers::answerBoardName,
    &Answers::answerBoardNumber,
    &Answers::answerUserCount,
    &Answers::answerLocation,
    &Answers::answerBoardAffiliations,
    &Answers::answerCanCallLD,
    &Answers::answerNets,
    &Answers::answerNeedCourier,
    &Answers::answerLdCallingArea,
};

void PaintPage(console::Screen& picture, const ExpectedPage& page) {
  test::Paint(picture, 9, page.dotColumn, "·", 15);
  test::Paint(picture, 9, page.dotColumn + 2, page.firstLetter, 7);
  test::Paint(picture, 9, page.dotColumn + 3, page.middle, 8);
  test::Paint(picture, 9, 64, page.lastLetter, 1);
  test::Paint(picture, 9, 66, "·", 9);
  for (const Label& label : page.labels) {
    int length = static_cast<int>(std::string(label.text).size());
    test::Paint(picture, label.row, 51, "-", 15);
    test::Paint(picture, label.row, 52, label.text, 8);
    test::Paint(picture, label.row, 52 + length, "-", 9);
  }
  for (const Field& field : page.fields) {
    test::Paint(picture, field.row, 49, "[", 7);
    test::Paint(picture, field.row, 50, "························", 8);
    test::Paint(picture, field.row, 74, "]", 1);
  }
}

class QuestionPageTest : public ::testing::TestWithParam<ExpectedPage> {
 protected:
  test::RecordingDevice device;
  console::Console console{device, console::BreakBehaviour::kEndAtNextKey};

  const QuestionPage& Page() const { return QuestionPagesOf(GetParam().kind)[GetParam().index]; }
  console::Screen ErasedWindow() {
    console.screen() = test::PatternedScreen();
    PanelEraser(console);
    return console.screen();
  }
};

TEST_P(QuestionPageTest, DrawsItsFrameOverTheErasedWindow) {
  console::Screen expected = ErasedWindow();
  PaintPage(expected, GetParam());
  DrawQuestionPage(console, Page());
  EXPECT_TRUE(testing_support::SameCells(console.screen(), expected));
}

TEST_P(QuestionPageTest, ReadsItsAnswersTopToBottomIntoTheirVariables) {
  const ExpectedPage& page = GetParam();
  ErasedWindow();
  DrawQuestionPage(console, Page());
  console.SetCursorVisible(false);
  for (const Field& field : page.fields) device.ThenText("row " + std::to_string(field.row), true);

  Answers answers;
  AskPageQuestions(console, Page(), answers);

  for (std::size_t i = 0; i < page.fields.size(); ++i) {
    const Field& field = page.fields[i];
    const console::Screen& waiting = device.frames.at(i);
    EXPECT_EQ(waiting.Row(), field.row);
    EXPECT_EQ(waiting.Column(), 50);
    EXPECT_TRUE(waiting.CursorVisible());
    EXPECT_EQ(console.screen().At(field.row, 50), (console::Cell{'r', {15, false, 0}}));
    EXPECT_EQ(answers.*field.variable, "row " + std::to_string(field.row));
  }
  int filled = 0;
  for (AnswerVariable variable : kAllVariables) filled += (answers.*variable).empty() ? 0 : 1;
  EXPECT_EQ(filled, static_cast<int>(page.fields.size()));
}

INSTANTIATE_TEST_SUITE_P(AllPages, QuestionPageTest, ::testing::ValuesIn(kPages),
                         [](const auto& instance) { return std::string(instance.param.name); });

struct KindPages {
  Kind kind;
  int pages;
  int answers;
};

TEST(RunQuestionPages, ShowsEveryPageOfTheKindWithAPromptBetweenTwo) {
  for (KindPages kind : {KindPages{Kind::kArtist, 3, 11}, KindPages{Kind::kDistro, 3, 12},
                         KindPages{Kind::kCourier, 2, 8}}) {
    test::RecordingDevice device;
    console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
    int batches = 0;
    for (int page = 0; page < kind.pages; ++page) {
      if (page > 0) device.Then({testing_support::Char(' ')}), ++batches;
      for (std::size_t field = 0; field < QuestionPagesOf(kind.kind)[page].fields.size(); ++field)
        device.ThenText("x", true), ++batches;
    }
    Answers answers;
    RunQuestionPages(console, kind.kind, answers);

    EXPECT_EQ(device.blockingWaits, batches);
    int filled = 0;
    for (AnswerVariable variable : kAllVariables) filled += answers.*variable == "x" ? 1 : 0;
    EXPECT_EQ(filled, kind.answers);
    EXPECT_EQ(console.screen().Row(), 18) << "nothing is drawn after the last answer";
  }
}

}  // namespace
}  // namespace appgen
