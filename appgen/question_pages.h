#pragma once
// The question pages of each kind, drawn in the panel window, and the
// reading of their answers.
#include <span>
#include <vector>

#include "answers.h"
#include "kind.h"
#include "script.h"

namespace console {
class Console;
}

namespace appgen {

std::span<const QuestionPage> QuestionPagesOf(Kind kind);

// The page frame (title, labels, brackets, dots) as a script in five
// colour passes.
std::vector<DrawOp> QuestionPageScript(const QuestionPage& page);
void DrawQuestionPage(console::Console& console, const QuestionPage& page);
void AskPageQuestions(console::Console& console, const QuestionPage& page, Answers& answers);
// Every page of the kind, with a key prompt and an erase between two pages;
// returns after the last answer, drawing nothing after it.
void RunQuestionPages(console::Console& console, Kind kind, Answers& answers);

}  // namespace appgen
