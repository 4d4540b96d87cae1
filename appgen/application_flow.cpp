#include "application_flow.h"

#include <string>

#include "console.h"
#include "kind_selector.h"
#include "question_pages.h"
#include "screens.h"
#include "widgets.h"

namespace appgen {
namespace {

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

// The same steps for every kind; the kind's row gives its file, its pages
// and its closing panel.
void ApplicationFlow(Run& run, const KindRow& row) {
  console::Console& console = run.console;
  PanelEraser(console);
  run.formFile = CreateFormFile(row.kind, run.formDirectory);
  RunQuestionPages(console, row.kind, run.answers);
  WriteFormFile(run.formFile, row.kind, run.answers);
  PanelKeyPrompt(console);
  PanelEraser(console);
  RunScript(console, *row.closingPanel);
  PanelKeyPrompt(console);
}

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
    ApplicationFlow(run, KindRowOf(KindSelector(console)));
    ClosingSequence(console);
    run.formFile.Close();
  } catch (const FormFileError& error) {
    ReportFileError(console, error);
    throw console::ProgramEnd(kErrorStopStatus);
  }
}

}  // namespace appgen
