#include "gallery.h"

#include <stdexcept>
#include <string>

#include "application_flow.h"
#include "kind.h"
#include "pieces.h"
#include "question_pages.h"
#include "reader.h"
#include "scratch_directory.h"

namespace tools {
namespace {

using testing_support::ScratchDirectory;

using appgen::Kind;
using testing_support::kDown;
using testing_support::kEnter;

void RunAppgen(Stage& stage) { appgen::RunAppgen(stage.console, stage.formDirectory); }
void RunLitview(Stage& stage) { litview::RunReader(stage.console, litview::TheCollection()); }

int MenuIndex(Kind kind) { return static_cast<int>(kind); }

// appgen from its start to the first field of page `page` of `kind`, every
// answer left empty; with `page` one past the last page, to the key prompt
// after the last answer.
void TypeToPage(Stage& stage, Kind kind, std::size_t page) {
  stage.device.Then({kEnter});  // the intro's key prompt
  for (int step = 0; step < MenuIndex(kind); ++step) stage.device.Then({kDown});
  stage.device.Then({kEnter});  // the menu
  std::span<const appgen::QuestionPage> pages = appgen::QuestionPagesOf(kind);
  for (std::size_t done = 0; done < page; ++done) {
    for (std::size_t field = 0; field < pages[done].fields.size(); ++field)
      stage.device.Then({kEnter});
    if (done + 1 < pages.size()) stage.device.Then({kEnter});  // the prompt between pages
  }
}

void TypeToClosingPanel(Stage& stage, Kind kind) {
  TypeToPage(stage, kind, appgen::QuestionPagesOf(kind).size());
  stage.device.Then({kEnter});  // the prompt after the form is written
}

void AppgenTitle(Stage& stage) { RunAppgen(stage); }

void AppgenMenu(Stage& stage) {
  stage.device.Then({kEnter});
  RunAppgen(stage);
}

template <Kind kKind, std::size_t kPage>
void AppgenQuestionPage(Stage& stage) {
  TypeToPage(stage, kKind, kPage);
  RunAppgen(stage);
}

template <Kind kKind>
void AppgenClosingPanel(Stage& stage) {
  TypeToClosingPanel(stage, kKind);
  RunAppgen(stage);
}

// The credits screens, the first after the closing panel's prompt.
template <int kCreditsScreen>
void AppgenCredits(Stage& stage) {
  TypeToClosingPanel(stage, Kind::kArtist);
  for (int screen = 0; screen <= kCreditsScreen; ++screen) stage.device.Then({kEnter});
  RunAppgen(stage);
}

void LitviewMenu(Stage& stage) { RunLitview(stage); }

std::size_t PausesOf(int piece) {
  std::size_t pauses = 0;
  for (const litview::BodyItem& item : litview::TheCollection().pieces[piece - 1].body)
    if (item.kind == litview::BodyItem::Kind::kPause) ++pauses;
  return pauses;
}

// A piece at its closing prompt, or with kAtPause at its first pause.
template <int kPiece, bool kAtPause = false>
void LitviewPiece(Stage& stage) {
  stage.device.ThenText(std::to_string(kPiece), true);
  if (!kAtPause)
    for (std::size_t pause = 0; pause < PausesOf(kPiece); ++pause) stage.device.Then({kEnter});
  RunLitview(stage);
}

void LitviewCredits(Stage& stage) {
  stage.device.ThenText(std::to_string(litview::kQuitChoice), true);
  RunLitview(stage);
}

constexpr GalleryScreen kGallery[] = {
    {"appgen_title", AppgenTitle},
    {"appgen_menu", AppgenMenu},
    {"appgen_artist_page1", AppgenQuestionPage<Kind::kArtist, 0>},
    {"appgen_artist_page2", AppgenQuestionPage<Kind::kArtist, 1>},
    {"appgen_artist_page3", AppgenQuestionPage<Kind::kArtist, 2>},
    {"appgen_courier_page1", AppgenQuestionPage<Kind::kCourier, 0>},
    {"appgen_courier_page2", AppgenQuestionPage<Kind::kCourier, 1>},
    {"appgen_distro_page1", AppgenQuestionPage<Kind::kDistro, 0>},
    {"appgen_distro_page2", AppgenQuestionPage<Kind::kDistro, 1>},
    {"appgen_distro_page3", AppgenQuestionPage<Kind::kDistro, 2>},
    {"appgen_artist_closing", AppgenClosingPanel<Kind::kArtist>},
    {"appgen_courier_closing", AppgenClosingPanel<Kind::kCourier>},
    {"appgen_distro_closing", AppgenClosingPanel<Kind::kDistro>},
    {"appgen_logo", AppgenCredits<0>},
    {"appgen_distro_list", AppgenCredits<1>},
    {"appgen_greetings", AppgenCredits<2>},
    {"litview_menu", LitviewMenu},
    {"litview_piece1", LitviewPiece<1>},
    {"litview_piece2", LitviewPiece<2>},
    {"litview_piece3", LitviewPiece<3>},
    {"litview_piece4", LitviewPiece<4>},
    {"litview_piece5_pause", LitviewPiece<5, true>},
    {"litview_piece5", LitviewPiece<5>},
    {"litview_piece6", LitviewPiece<6>},
    {"litview_credits", LitviewCredits},
};

}  // namespace

std::span<const GalleryScreen> Gallery() { return kGallery; }

console::Screen Paint(const GalleryScreen& screen) {
  ScratchDirectory formDirectory;
  testing_support::ScriptedDevice device;
  // Both programs' break behaviours differ only once a break is pressed,
  // and no run here presses one.
  console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
  Stage stage{device, console, formDirectory.Path()};
  try {
    screen.run(stage);
  } catch (const testing_support::ScriptExhausted&) {
    return device.lastPresented;
  } catch (const console::ProgramEnd&) {
  }
  throw std::logic_error(std::string(screen.name) + ": the run ended before its screen");
}

}  // namespace tools
