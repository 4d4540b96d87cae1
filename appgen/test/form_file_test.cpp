// The form's bytes and the errors of its creation, the same on every
// system.
#include "form_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cp437.h"
#include "temp_directory.h"

namespace appgen {
namespace {

std::string Cp437(std::string_view utf8) { return console::Utf8ToCp437(utf8).value(); }

struct ExpectedLine {
  const char* label;  // UTF-8
  AnswerVariable variable;
};

const std::vector<ExpectedLine> kPersonal = {
    {"               HaNDLe ·· ", &Answers::answerHandle},
    {"            ReaL∙NaMe ·· ", &Answers::answerRealName},
    {"           BiRTH∙dAtE ·· ", &Answers::answerBirthDate},
    {"            HoMe∙FoNe ·· ", &Answers::answerPhoneNumber},
};
const std::vector<ExpectedLine> kReferences = {
    {"     BoaRD∙ReFeReNCeS ·· ", &Answers::answerBoardReference},
    {"     ReFeReNCe∙NuMBeR ·· ", &Answers::answerReferenceNumber},
    {"       uSeR∙ReFeReNCe ·· ", &Answers::answerUserReference},
};

std::vector<ExpectedLine> Concat(std::vector<std::vector<ExpectedLine>> parts) {
  std::vector<ExpectedLine> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct ExpectedForm {
  const char* name;
  Kind kind;
  const char* fileName;
  const char* kindLine;
  std::vector<ExpectedLine> lines;
  std::size_t emptySize;
};

void PrintTo(const ExpectedForm& form, std::ostream* out) { *out << form.name; }

const ExpectedForm kForms[] = {
    {"Artist", Kind::kArtist, "qor-app.art", "                       °∙.    ·aRTiST·   .∙°",
     Concat({kPersonal,
             {{"      PeRSoNaL∙aFFiLS ·· ", &Answers::answerPersonalAffiliations},
              {"           eXPeRieNCe ·· ", &Answers::answerExperience},
              {"      WHy∙You∙WaNT∙iN ·· ", &Answers::answerWhyWantIn}},
             kReferences,
             {{"           LaST∙WoRDS ·· ", &Answers::answerLastWords}}}),
     395},
    {"Distro", Kind::kDistro, "qor-app.dis", "                       °∙.    ·diSTRo·   .∙°",
     Concat({kPersonal,
             {{"           BoaRD∙NaMe ·· ", &Answers::answerBoardName},
              {"         BoaRD∙NuMBer ·· ", &Answers::answerBoardNumber},
              {"      NuMBeR∙oF∙uSErS ·· ", &Answers::answerUserCount},
              {"        WHeRe∙iT'S∙aT ·· ", &Answers::answerLocation},
              {"         boaRD∙aFFiLS ·· ", &Answers::answerBoardAffiliations},
              {"       CaN∙Ya∙CaLL∙LD ·· ", &Answers::answerCanCallLD},
              {"             AnY∙NeTS ·· ", &Answers::answerNets},
              {"       NeeD∙a∙CouRiER ·· ", &Answers::answerNeedCourier}}}),
     422},
    {"Courier", Kind::kCourier, "qor-app.CUR", "                       °∙.   ·CouRieR·   .∙°",
     Concat(
         {kPersonal, kReferences, {{"      LD CaLLiNG aRea ·· ", &Answers::answerLdCallingArea}}}),
     314},
};

std::string ExpectedBytes(const ExpectedForm& form, const Answers& answers) {
  std::string bytes = "\r\n" + Cp437("                       .∙°QoR aPPLiCaTioN°∙.") + "\r\n" +
                      Cp437(form.kindLine) + "\r\n\r\n\r\n";
  for (const ExpectedLine& line : form.lines)
    bytes += Cp437(line.label) + answers.*line.variable + "\r\n";
  return bytes;
}

// Every variable holds a distinct text, so a label paired with the wrong
// variable shows.
Answers DistinctAnswers() {
  Answers answers;
  int n = 0;
  for (const auto& form : kForms)
    for (const ExpectedLine& line : form.lines)
      answers.*line.variable = "answer " + std::to_string(++n);
  return answers;
}

class FormFileTest : public ::testing::TestWithParam<ExpectedForm> {
 protected:
  test::TempDirectory directory;

  std::string Write(const Answers& answers) {
    FormFile file = CreateFormFile(GetParam().kind, directory.Path());
    WriteFormFile(file, GetParam().kind, answers);
    file.Close();
    return test::ReadFile(directory / GetParam().fileName);
  }
};

TEST_P(FormFileTest, WritesHeaderAndLabelledAnswersByteForByte) {
  Answers answers = DistinctAnswers();
  EXPECT_EQ(Write(answers), ExpectedBytes(GetParam(), answers));
}

TEST_P(FormFileTest, AnEmptyFormHasItsKnownSize) {
  std::string bytes = Write(Answers{});
  EXPECT_EQ(bytes.size(), GetParam().emptySize);
  EXPECT_EQ(bytes, ExpectedBytes(GetParam(), Answers{}));
}

INSTANTIATE_TEST_SUITE_P(AllKinds, FormFileTest, ::testing::ValuesIn(kForms),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(FormFile, AnswersGoInAsTypedLongOnesWholeAndBytesZeroIncluded) {
  test::TempDirectory directory;
  Answers answers;
  answers.answerHandle = std::string(255, 'h');
  answers.answerRealName = std::string("a\0b\t ", 5);
  FormFile file = CreateFormFile(Kind::kCourier, directory.Path());
  WriteFormFile(file, Kind::kCourier, answers);
  file.Close();

  std::string bytes = test::ReadFile(directory / "qor-app.CUR");
  std::size_t handleLine = bytes.find("HaNDLe");
  ASSERT_NE(handleLine, std::string::npos);
  std::size_t lineStart = bytes.rfind("\r\n", handleLine) + 2;
  std::size_t lineEnd = bytes.find("\r\n", handleLine);
  EXPECT_EQ(lineEnd - lineStart, 280u);
  EXPECT_NE(bytes.find(std::string("ReaL\xF9NaMe \xFA\xFA a\0b\t \r\n", 20)), std::string::npos);
  EXPECT_EQ(bytes.size(), 314u + 255u + 5u);
  EXPECT_EQ(bytes.find('\x1A'), std::string::npos) << "no end-of-file mark";
}

TEST(FormFileErrors, Win32ErrorsMapToTheProgramsNumbers) {
  struct Case {
    std::uint32_t win32Error;
    int errorNumber;
    const char* name;
  };
  const Case cases[] = {
      {5, 75, "access denied"},       {32, 75, "sharing violation"},  {33, 75, "lock violation"},
      {19, 70, "write-protected"},    {21, 71, "not ready"},          {4, 67, "too many open files"},
      {3, 76, "path not found"},      {2, 76, "file not found"},      {112, 61, "disk full"},
      {39, 61, "handle disk full"},   {1295, 61, "quota exceeded"},   {23, 72, "CRC error"},
      {29, 72, "write fault"},        {1117, 72, "I/O device error"}, {87, 57, "invalid parameter"},
      {123, 57, "invalid name"},      {0, 57, "no error at all"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberForWin32(c.win32Error), c.errorNumber) << c.name;
}

struct FailingCreate {
  const char* name;
  std::function<std::filesystem::path(const test::TempDirectory&)> prepare;
  int errorNumber;
};

TEST(FormFileErrors, ACreateThatFailsReportsStep1) {
  const FailingCreate cases[] = {
      {"missing directory", [](const auto& d) { return d / "gone"; }, 76},
      {"directory of the form's name",
       [](const auto& d) {
         std::filesystem::create_directory(d / "qor-app.art");
         return d.Path();
       },
       75},
      {"a file where the directory should be",
       [](const auto& d) {
         test::WriteFile(d / "plain", "");
         return d / "plain";
       },
       76},
  };
  for (const auto& c : cases) {
    test::TempDirectory directory;
    std::filesystem::path where = c.prepare(directory);
    try {
      CreateFormFile(Kind::kArtist, where);
      ADD_FAILURE() << c.name << ": created";
    } catch (const FormFileError& error) {
      EXPECT_EQ(error.ErrorNumber(), c.errorNumber) << c.name;
      EXPECT_EQ(error.Step(), form_step::kCreate) << c.name;
    }
  }
}

}  // namespace
}  // namespace appgen
