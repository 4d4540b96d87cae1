#include "kind.h"

#include <cstddef>
#include <iterator>

#include "screens.h"

namespace appgen {
namespace {

// ---- question pages --------------------------------------------------------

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

// ---- form file -------------------------------------------------------------

constexpr std::string_view kArtistKindLine =
    "                       \xF8\xF9.    \xFA"
    "aRTiST\xFA   .\xF9\xF8";
constexpr std::string_view kDistroKindLine =
    "                       \xF8\xF9.    \xFA"
    "diSTRo\xFA   .\xF9\xF8";
constexpr std::string_view kCourierKindLine =
    "                       \xF8\xF9.   \xFA"
    "CouRieR\xFA   .\xF9\xF8";

constexpr FormLine kPersonalLines[] = {
    {"               HaNDLe \xFA\xFA ", &Answers::answerHandle},
    {"            ReaL\xF9NaMe \xFA\xFA ", &Answers::answerRealName},
    {"           BiRTH\xF9"
     "dAtE \xFA\xFA ",
     &Answers::answerBirthDate},
    {"            HoMe\xF9"
     "FoNe \xFA\xFA ",
     &Answers::answerPhoneNumber},
};
constexpr FormLine kArtistBackgroundLines[] = {
    {"      PeRSoNaL\xF9"
     "aFFiLS \xFA\xFA ",
     &Answers::answerPersonalAffiliations},
    {"           eXPeRieNCe \xFA\xFA ", &Answers::answerExperience},
    {"      WHy\xF9You\xF9WaNT\xF9iN \xFA\xFA ", &Answers::answerWhyWantIn},
};
constexpr FormLine kReferenceLines[] = {
    {"     BoaRD\xF9ReFeReNCeS \xFA\xFA ", &Answers::answerBoardReference},
    {"     ReFeReNCe\xF9NuMBeR \xFA\xFA ", &Answers::answerReferenceNumber},
    {"       uSeR\xF9ReFeReNCe \xFA\xFA ", &Answers::answerUserReference},
};
constexpr FormLine kArtistLastLines[] = {
    {"           LaST\xF9WoRDS \xFA\xFA ", &Answers::answerLastWords},
};
constexpr FormLine kDistroLines[] = {
    {"           BoaRD\xF9NaMe \xFA\xFA ", &Answers::answerBoardName},
    {"         BoaRD\xF9NuMBer \xFA\xFA ", &Answers::answerBoardNumber},
    {"      NuMBeR\xF9oF\xF9uSErS \xFA\xFA ", &Answers::answerUserCount},
    {"        WHeRe\xF9iT'S\xF9"
     "aT \xFA\xFA ",
     &Answers::answerLocation},
    {"         boaRD\xF9"
     "aFFiLS \xFA\xFA ",
     &Answers::answerBoardAffiliations},
    {"       CaN\xF9Ya\xF9"
     "CaLL\xF9LD \xFA\xFA ",
     &Answers::answerCanCallLD},
    {"             AnY\xF9NeTS \xFA\xFA ", &Answers::answerNets},
    {"       NeeD\xF9"
     "a\xF9"
     "CouRiER \xFA\xFA ",
     &Answers::answerNeedCourier},
};
constexpr FormLine kCourierLastLines[] = {
    {"      LD CaLLiNG aRea \xFA\xFA ", &Answers::answerLdCallingArea},
};

constexpr std::span<const FormLine> kArtistSections[] = {kPersonalLines, kArtistBackgroundLines,
                                                         kReferenceLines, kArtistLastLines};
constexpr std::span<const FormLine> kCourierSections[] = {kPersonalLines, kReferenceLines,
                                                          kCourierLastLines};
constexpr std::span<const FormLine> kDistroSections[] = {kPersonalLines, kDistroLines};

// ---- the table ---------------------------------------------------------------

constexpr KindRow kKindRows[] = {
    {.kind = Kind::kArtist,
     .menuRow = 14,
     .title = {57, "A", "rtis", "t"},
     .pages = kArtistPages,
     .formFileName = "qor-app.art",
     .formKindLine = kArtistKindLine,
     .formSections = kArtistSections,
     .closingPanel = &screens::kArtistClosingPanel},
    {.kind = Kind::kCourier,
     .menuRow = 16,
     .title = {56, "C", "ourier", "r"},
     .pages = kCourierPages,
     .formFileName = "qor-app.CUR",
     .formKindLine = kCourierKindLine,
     .formSections = kCourierSections,
     .closingPanel = &screens::kCourierClosingPanel},
    {.kind = Kind::kDistro,
     .menuRow = 18,
     .title = {57, "D", "istr", "o"},
     .pages = kDistroPages,
     .formFileName = "qor-app.dis",
     .formKindLine = kDistroKindLine,
     .formSections = kDistroSections,
     .closingPanel = &screens::kDistroClosingPanel},
};

constexpr bool RowsInMenuOrder() {
  for (std::size_t i = 0; i < kKindsInMenuOrder.size(); ++i)
    if (kKindRows[i].kind != kKindsInMenuOrder[i]) return false;
  return std::size(kKindRows) == kKindsInMenuOrder.size();
}
static_assert(RowsInMenuOrder(), "one row per kind, in menu order");

}  // namespace

const KindRow& KindRowOf(Kind kind) { return kKindRows[static_cast<std::size_t>(kind)]; }

}  // namespace appgen
