#pragma once
// The three kinds of application and everything that differs between them,
// one row per kind: the menu item, the page title and the pages, the form
// file and the closing panel. The code that draws or writes these things
// is the same for every kind; only this table tells the kinds apart.
#include <array>
#include <span>
#include <string_view>

#include "answers.h"
#include "script.h"

namespace appgen {

// The enumerators are in menu order.
enum class Kind { kArtist, kCourier, kDistro };

inline constexpr std::array<Kind, 3> kKindsInMenuOrder{Kind::kArtist, Kind::kCourier,
                                                       Kind::kDistro};

// Row 9 of a question page. Courier's middle piece runs on to column 64,
// where the next colour pass writes its last letter again in blue.
struct KindTitle {
  int dotColumn;
  std::string_view firstLetter;
  std::string_view middle;
  std::string_view lastLetter;
};

struct LabelRow {
  int row;
  std::string_view text;
};

struct AnswerField {
  int row;
  AnswerVariable variable;
};

struct QuestionPage {
  Kind kind;
  std::span<const LabelRow> labels;
  std::span<const AnswerField> fields;  // top to bottom
};

// One answer line of the form file: its 25-character label (code page
// 437) and the variable whose answer follows it.
struct FormLine {
  std::string_view label;
  AnswerVariable variable;
};

struct KindRow {
  Kind kind;
  int menuRow;  // the item's cells are the menu panel's writes on this row
  KindTitle title;
  std::span<const QuestionPage> pages;
  std::string_view formFileName;
  std::string_view formKindLine;  // line 3 of the form (code page 437)
  // The answer lines in file order, as sections that kinds share.
  std::span<const std::span<const FormLine>> formSections;
  const Script* closingPanel;
};

const KindRow& KindRowOf(Kind kind);

}  // namespace appgen
