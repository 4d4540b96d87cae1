#pragma once
// The twenty answer variables of one run. The question pages fill them and
// the form file writer reads them; a kind that does not ask a question
// leaves its variable empty.
#include <string>

namespace appgen {

struct Answers {
  std::string answerHandle;
  std::string answerRealName;
  std::string answerBirthDate;
  std::string answerPhoneNumber;
  std::string answerPersonalAffiliations;
  std::string answerExperience;
  std::string answerWhyWantIn;
  std::string answerBoardReference;
  std::string answerReferenceNumber;
  std::string answerUserReference;
  std::string answerLastWords;
  std::string answerBoardName;
  std::string answerBoardNumber;
  std::string answerUserCount;
  std::string answerLocation;
  std::string answerBoardAffiliations;
  std::string answerCanCallLD;
  std::string answerNets;
  std::string answerNeedCourier;
  std::string answerLdCallingArea;
};

// Names one answer variable in the page and form tables.
using AnswerVariable = std::string Answers::*;

}  // namespace appgen
