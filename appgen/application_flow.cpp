#include "application_flow.h"

#include <string>

#include "console.h"
#include "kind_selector.h"
#include "question_pages.h"
#include "screens.h"
#include "widgets.h"

namespace appgen {
namespace {

Script ClosingPanelOf(Kind kind) {
  switch (kind) {
    case Kind::kArtist:
      return screens::kArtistClosingPanel;
    case Kind::kCourier:
      return screens::kCourierClosingPanel;
    case Kind::kDistro:
      return screens::kDistroClosingPanel;
  }
  return {};
}

// The three flows differ only in their kind: its file, pages and panel.
void ApplicationFlow(Run& run, Kind kind) {
  console::Console& console = run.console;
  PanelEraser(console);
  run.formFile = CreateFormFile(kind, run.formDirectory);
  RunQuestionPages(console, kind, run.answers);
  WriteFormFile(run.formFile, kind, run.answers);
  PanelKeyPrompt(console);
  PanelEraser(console);
  RunScript(console, ClosingPanelOf(kind));
  PanelKeyPrompt(console);
}

void RunFlowOf(Run& run, Kind kind) {
  switch (kind) {
    case Kind::kArtist:
      return ArtistFlow(run);
    case Kind::kCourier:
      return CourierFlow(run);
    case Kind::kDistro:
      return DistroFlow(run);
  }
}

void ReportFileError(console::Console& console, const FormFileError& error) {
  console.SetColour(7, 0);
  console.NewLine();
  console.WriteText("Error " + std::to_string(error.ErrorNumber()) +
                    " at pgm-ctr: " + std::to_string(error.Step()));
}

}  // namespace

void StartUpSequence(console::Console& console) {
  RunScript(console, screens::kTitleScreen);
  RunScript(console, screens::kIntroPanel);
  PanelKeyPrompt(console);
  PanelEraser(console);
  RunScript(console, screens::kMenuPanel);
  HighlightMenuItem(console, Kind::kArtist);
}

void ArtistFlow(Run& run) { ApplicationFlow(run, Kind::kArtist); }
void CourierFlow(Run& run) { ApplicationFlow(run, Kind::kCourier); }
void DistroFlow(Run& run) { ApplicationFlow(run, Kind::kDistro); }

void ClosingSequence(console::Console& console) {
  RunScript(console, screens::kLogoScreen);
  BottomKeyPrompt(console);
  RunScript(console, screens::kDistroListScreen);
  BottomKeyPrompt(console);
  RunScript(console, screens::kGreetingsScreen);
  CentreKeyPrompt(console);
  console.SetColour(0, 0);
}

void RunAppgen(console::Console& console, const std::filesystem::path& formDirectory) {
  Run run{console, formDirectory};
  try {
    StartUpSequence(console);
    RunFlowOf(run, KindSelector(console));
    ClosingSequence(console);
    run.formFile.Close();
  } catch (const FormFileError& error) {
    ReportFileError(console, error);
    throw console::ProgramEnd(kErrorStopStatus);
  }
}

}  // namespace appgen
