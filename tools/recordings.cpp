#include "recordings.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "application_flow.h"
#include "console.h"
#include "device.h"
#include "key.h"
#include "pieces.h"
#include "reader.h"
#include "renderer.h"
#include "scratch_directory.h"
#include "scripted_device.h"

namespace tools {
namespace {

using testing_support::ScratchDirectory;

// A key pressed `pause` milliseconds after the program began to wait.
struct TimedPress {
  int pause;
  console::KeyPress press;
};

using testing_support::kDown;
using testing_support::kEnter;
const console::KeyPress kSpace{console::ascii::kSpace, console::scan::kSpace};

// Typing pauses between two keys, cycled: uneven, as a person types.
constexpr int kKeyPauses[] = {180, 110, 240, 130, 95, 210, 150, 120, 300, 140, 105, 170};
constexpr int kPauseBeforeEnter = 450;

class Typist {
 public:
  // Reads the screen for `pause` milliseconds, then presses `press`.
  Typist& Read(int pause, console::KeyPress press = kSpace) {
    presses_.push_back({pause, press});
    return *this;
  }
  // Types `text` and Enter, the first key after `think` milliseconds.
  Typist& Type(std::string_view text, int think = 700) {
    int pause = think;
    for (char c : text) {
      presses_.push_back({pause, testing_support::Char(c)});
      pause = kKeyPauses[next_++ % std::size(kKeyPauses)];
    }
    presses_.push_back({kPauseBeforeEnter, kEnter});
    return *this;
  }
  std::vector<TimedPress> Presses() const { return presses_; }

 private:
  std::vector<TimedPress> presses_;
  std::size_t next_ = 0;
};

// Renders each presented frame as the terminal device does, stamped with
// the time the script has reached; output at one moment is one event.
class RecordingDevice : public console::Device {
 public:
  explicit RecordingDevice(std::vector<TimedPress> presses)
      : presses_(std::move(presses)),
        renderer_({.colourMode = console::ColourMode::kTrueColour, .capabilities = {}}) {
    std::string out;
    renderer_.Start(out);
    Emit(out);
  }

  void Present(const console::Screen& screen) override {
    std::string out;
    renderer_.Present(screen, out);
    Emit(out);
    shown_ = screen;
  }

  void Collect(std::deque<console::KeyPress>& keys, bool&, bool wait) override {
    if (!wait) return;
    if (next_ == presses_.size())
      throw std::logic_error("the recorded run waits for a key its script does not have");
    clock_ += presses_[next_].pause;
    keys.push_back(presses_[next_++].press);
  }

  // Gives the terminal back as the program does at its end.
  Recording Finish(std::string_view title) {
    if (next_ != presses_.size())
      throw std::logic_error("the recorded run ended before its script");
    std::string out;
    renderer_.Finish(shown_, out);
    Emit(out);
    cast_.title = title;
    cast_.timestamp = kRecordingTimestamp;
    return Recording{cast_, shown_};
  }

 private:
  void Emit(const std::string& out) {
    if (out.empty()) return;
    if (!cast_.events.empty() && cast_.events.back().milliseconds == clock_)
      cast_.events.back().output += out;
    else
      cast_.events.push_back({clock_, out});
  }

  std::vector<TimedPress> presses_;
  std::size_t next_ = 0;
  std::int64_t clock_ = 0;
  console::Renderer renderer_;
  console::Screen shown_;
  Cast cast_;
};

template <typename Body>
Recording Record(std::string_view title, const Typist& typist,
                 console::BreakBehaviour breakBehaviour, Body body) {
  RecordingDevice device(typist.Presses());
  console::Console console(device, breakBehaviour);
  try {
    body(console);
  } catch (const console::ProgramEnd&) {
  }
  console.Finish();
  return device.Finish(title);
}

// A courier application from the title to the last credits screen.
Recording AppgenCourierRun() {
  Typist typist;
  typist.Read(3500).Read(1200, kDown).Read(900, kEnter);
  typist.Type("Nightjar").Type("Tove Hallin").Type("14 March 1976").Type("555-0142");
  typist.Read(1500);
  typist.Type("The Salt Mine").Type("555-0199").Type("grimholt").Type("the whole north");
  typist.Read(1500).Read(5000);
  typist.Read(3500).Read(5000).Read(5000);
  ScratchDirectory formDirectory;
  return Record(
      "appgen: a courier application", typist, console::BreakBehaviour::kEndAtNextKey,
      [&](console::Console& console) { appgen::RunAppgen(console, formDirectory.Path()); });
}

// Two pieces, the second with a pause, then Quit and the credits.
Recording LitviewReadingRun() {
  Typist typist;
  constexpr int kReadTheMenu = 2500;
  typist.Type("3", kReadTheMenu).Read(7000);
  typist.Type("5", kReadTheMenu).Read(8000).Read(6000);
  typist.Type("7", kReadTheMenu).Read(3500);
  return Record(
      "litview: two pieces and the credits", typist, console::BreakBehaviour::kCaretAtNextOperation,
      [](console::Console& console) { litview::RunReader(console, litview::TheCollection()); });
}

constexpr RecordedRun kRecordedRuns[] = {
    {"appgen_courier_run", AppgenCourierRun},
    {"litview_reading_run", LitviewReadingRun},
};

}  // namespace

std::span<const RecordedRun> RecordedRuns() { return kRecordedRuns; }

}  // namespace tools
