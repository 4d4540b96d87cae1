// Our renderer against ncursesw on the same frames: every picture that a
// scripted appgen Courier run and a scripted litview run (pieces 1-6, then
// the credits) present, taken from the virtual screen. ncursesw paints each
// frame with one refresh(), one colour pair per pair of colours used and
// A_BLINK for blink; ours paints it with the capabilities terminfo gives for
// the same TERM (xterm-256color for 16 colours, xterm-direct for 24-bit).
// Both write into a file, one write per frame for ours, and before a figure
// is reported both outputs are read back through a terminal emulator and
// checked to show every frame exactly.
//
// Counters: bytes per run, and on our side `ratio` (our bytes over
// ncurses's), `worst_frame` (the largest per-frame ratio) and the index of
// that frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "application_flow.h"
#include "console.h"
#include "cp437.h"
#include "emulated_terminal.h"
#include "palette.h"
#include "pieces.h"
#include "profile.h"
#include "reader.h"
#include "renderer.h"
#include "screen_reading.h"
#include "scripted_device.h"
#include "terminfo.h"

// After everything of ours: curses.h defines macros with common names.
#include <curses.h>

namespace {

using console::Screen;
using testing_support::Char;

// ------------------------------------------------------------ the frames

class RecordingDevice : public testing_support::ScriptedDevice {
 public:
  void Present(const Screen& screen) override {
    ScriptedDevice::Present(screen);
    frames.push_back(screen);
  }
  std::vector<Screen> frames;
};

std::vector<Screen> AppgenFrames() {
  RecordingDevice device;
  device.Then({Char(' ')});
  device.Then({testing_support::kDown});
  device.Then({testing_support::kEnter});
  for (int page = 0; page < 2; ++page) {
    if (page > 0) device.Then({Char(' ')});
    for (int field = 0; field < 4; ++field) {
      for (char c : std::string("an answer")) device.Then({Char(c)});
      device.Then({testing_support::kEnter});
    }
  }
  for (int prompt = 0; prompt < 5; ++prompt) device.Then({Char(' ')});
  std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("ncurses-compare-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
  appgen::RunAppgen(console, directory);
  std::filesystem::remove_all(directory);
  return device.frames;
}

std::vector<Screen> LitviewFrames() {
  RecordingDevice device;
  const litview::Collection& collection = litview::TheCollection();
  for (std::size_t piece = 0; piece < litview::kPieceCount; ++piece) {
    device.ThenText(std::to_string(piece + 1), true);
    for (const litview::BodyItem& item : collection.pieces[piece].body) {
      if (item.kind == litview::BodyItem::Kind::kPause) device.ThenText(" ");
    }
    device.ThenText(" ");  // back to the menu
  }
  device.ThenText(std::to_string(litview::kQuitChoice), true);
  device.ThenText(" ");  // the credits wait once
  console::Console console(device, console::BreakBehaviour::kCaretAtNextOperation);
  try {
    litview::RunReader(console, collection);
  } catch (const console::ProgramEnd&) {
  }
  return device.frames;
}

const std::vector<Screen>& Frames(int program) {
  static const std::vector<Screen> appgen = AppgenFrames();
  static const std::vector<Screen> litview = LitviewFrames();
  return program == 0 ? appgen : litview;
}

const char* TermOf(bool trueColour) { return trueColour ? "xterm-direct" : "xterm-256color"; }

// Read once, before any ncurses screen exists: both share libtinfo's
// current terminal.
const console::Capabilities& CapabilitiesOf(bool trueColour) {
  static const console::Capabilities sixteen = console::TerminfoCapabilities(TermOf(false));
  static const console::Capabilities direct = console::TerminfoCapabilities(TermOf(true));
  return trueColour ? direct : sixteen;
}

// ---------------------------------------------------------- the painters

// A file that collects what a painter writes; it reports each frame's bytes.
class OutputFile {
 public:
  OutputFile() : file_(std::tmpfile()) {
    if (file_ == nullptr) throw std::runtime_error("no temporary file");
  }
  ~OutputFile() { std::fclose(file_); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* Stream() const { return file_; }
  long Size() const {
    std::fflush(file_);
    return ::lseek(::fileno(file_), 0, SEEK_END);
  }
  std::string Read(long from, long to) const {
    std::string bytes(static_cast<std::size_t>(to - from), '\0');
    if (::pread(::fileno(file_), bytes.data(), bytes.size(), from) !=
        static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("short read of the painted bytes");
    }
    return bytes;
  }

 private:
  std::FILE* file_;
};

// One whole run painted: each frame's bytes, in order.
struct Painted {
  std::vector<std::string> frames;
  std::size_t total = 0;
};

template <typename PaintFrame>
Painted Collect(const OutputFile& out, std::size_t count, PaintFrame paint, bool keepBytes) {
  Painted painted;
  long before = out.Size();
  for (std::size_t index = 0; index < count; ++index) {
    paint(index);
    long after = out.Size();
    if (keepBytes) painted.frames.push_back(out.Read(before, after));
    painted.total += static_cast<std::size_t>(after - before);
    before = after;
  }
  return painted;
}

Painted PaintOurs(const std::vector<Screen>& frames, bool trueColour, bool keepBytes) {
  console::ProfileOptions options;
  options.blink = console::BlinkChoice::kTerminal;  // SGR 5, as A_BLINK sends
  options.colours = trueColour ? console::ColourChoice::k24Bit : console::ColourChoice::k16;
  console::TerminalEnvironment environment;
  environment.term = TermOf(trueColour);
  console::OutputProfile profile =
      console::ChooseProfile(environment, CapabilitiesOf(trueColour), options);
  console::Renderer renderer(profile);
  // The terminal that ncurses is told of, too.
  renderer.SetTerminalSize(Screen::kRows, Screen::kColumns);
  OutputFile out;
  std::string bytes;
  renderer.Start(bytes);
  return Collect(
      out, frames.size(),
      [&](std::size_t index) {
        renderer.Present(frames[index], bytes);
        if (::write(::fileno(out.Stream()), bytes.data(), bytes.size()) !=
            static_cast<ssize_t>(bytes.size())) {
          throw std::runtime_error("short write");
        }
        bytes.clear();
      },
      keepBytes);
}

class NcursesScreen {
 public:
  explicit NcursesScreen(bool trueColour, const OutputFile& out) : trueColour_(trueColour) {
    input_ = std::fopen("/dev/null", "r");
    screen_ = newterm(TermOf(trueColour), out.Stream(), input_);
    if (screen_ == nullptr) throw std::runtime_error("newterm failed");
    set_term(screen_);
    start_color();
    scrollok(stdscr, FALSE);
  }
  ~NcursesScreen() {
    endwin();
    delscreen(screen_);
    std::fclose(input_);
  }
  NcursesScreen(const NcursesScreen&) = delete;
  NcursesScreen& operator=(const NcursesScreen&) = delete;

  void Paint(const Screen& frame) {
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) {
        const console::Cell& cell = frame.At(row, column);
        int pair = PairFor(cell.colour.foreground, cell.colour.background);
        wchar_t glyph[2] = {static_cast<wchar_t>(console::Cp437ToUnicode(cell.glyph)), 0};
        cchar_t shown;
        setcchar(&shown, glyph, cell.colour.blink ? A_BLINK : A_NORMAL, 0, &pair);
        // The bottom right cell is stored, though the cursor cannot move on.
        mvwadd_wch(stdscr, row - 1, column - 1, &shown);
      }
    }
    curs_set(frame.CursorVisible() ? 1 : 0);
    wmove(stdscr, frame.Row() - 1, std::min(frame.Column(), Screen::kColumns) - 1);
    wrefresh(stdscr);
  }

 private:
  int ColourNumber(int pcColour) const {
    return trueColour_ ? static_cast<int>(console::kVgaPalette[pcColour])
                       : console::SwapPcAnsi(pcColour);
  }
  int PairFor(int foreground, int background) {
    auto [entry, added] = pairs_.try_emplace(foreground * 16 + background, 0);
    if (added) {
      entry->second = static_cast<int>(pairs_.size());
      init_extended_pair(entry->second, ColourNumber(foreground), ColourNumber(background));
    }
    return entry->second;
  }

  bool trueColour_;
  std::FILE* input_ = nullptr;
  SCREEN* screen_ = nullptr;
  std::map<int, int> pairs_;
};

Painted PaintNcurses(const std::vector<Screen>& frames, bool trueColour, bool keepBytes) {
  OutputFile out;
  NcursesScreen screen(trueColour, out);
  return Collect(
      out, frames.size(), [&](std::size_t index) { screen.Paint(frames[index]); }, keepBytes);
}

// ------------------------------------------------- the pictures checked

// xterm-direct sets colours in the ITU form 38:2::r:g:b, which the test
// emulator reads wrongly; the same colour in the common form 38;2;r;g;b.
std::string CommonColourForm(std::string bytes) {
  for (std::size_t at = 0; (at = bytes.find("8:2::", at)) != std::string::npos;) {
    std::size_t end = bytes.find('m', at);
    bytes.replace(at, 5, "8;2;");
    for (std::size_t colon = at; colon < end; ++colon) {
      if (bytes[colon] == ':') bytes[colon] = ';';
    }
  }
  return bytes;
}

std::string CheckPictures(const char* who, const Painted& painted,
                          const std::vector<Screen>& frames) {
  testing_support::EmulatedTerminal terminal(Screen::kRows, Screen::kColumns);
  for (std::size_t index = 0; index < frames.size(); ++index) {
    terminal.Feed(CommonColourForm(painted.frames[index]));
    ::testing::AssertionResult same = testing_support::SameCells(terminal, frames[index]);
    if (!same) return std::string(who) + " frame " + std::to_string(index) + ": " + same.message();
  }
  return {};
}

struct Comparison {
  Painted ours;
  Painted ncurses;
  std::string fault;  // empty when both show every frame exactly
};

const Comparison& Compare(int program, bool trueColour) {
  static std::map<int, Comparison> done;
  int key = program * 2 + (trueColour ? 1 : 0);
  auto found = done.find(key);
  if (found != done.end()) return found->second;
  const std::vector<Screen>& frames = Frames(program);
  CapabilitiesOf(trueColour);
  Comparison comparison;
  comparison.ours = PaintOurs(frames, trueColour, true);
  comparison.ncurses = PaintNcurses(frames, trueColour, true);
  comparison.fault = CheckPictures("ours", comparison.ours, frames);
  if (comparison.fault.empty()) {
    comparison.fault = CheckPictures("ncurses", comparison.ncurses, frames);
  }
  return done.emplace(key, std::move(comparison)).first->second;
}

// ------------------------------------------------------ the benchmarks

void SetUp() {
  // ncursesw writes UTF-8 only under a UTF-8 locale; the screen size comes
  // from LINES and COLUMNS since a file has none.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  ::setenv("LINES", "25", 1);
  ::setenv("COLUMNS", "80", 1);
}

void Label(benchmark::State& state) {
  bool trueColour = state.range(1) != 0;
  state.SetLabel(std::string(state.range(0) == 0 ? "appgen Courier run" : "litview run") + ", " +
                 TermOf(trueColour));
}

// The state's run painted both ways, or nullptr (the benchmark skipped)
// when the two pictures could not be made or differ.
const Comparison* ComparisonOf(benchmark::State& state) {
  SetUp();
  const Comparison& comparison = Compare(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (!comparison.fault.empty()) {
    state.SkipWithError(comparison.fault.c_str());
    return nullptr;
  }
  return &comparison;
}

// The comparison of the benchmark's program and colour mode, with `paint`
// timed over that program's frames; nullptr (the benchmark skipped) where
// the comparison could not be made.
template <typename Paint>
const Comparison* TimedPainting(benchmark::State& state, Paint paint) {
  const Comparison* compared = ComparisonOf(state);
  if (compared == nullptr) return nullptr;
  int program = static_cast<int>(state.range(0));
  bool trueColour = state.range(1) != 0;
  for (auto _ : state) {
    Painted painted = paint(Frames(program), trueColour, false);
    benchmark::DoNotOptimize(painted.total);
  }
  return compared;
}

void Ours(benchmark::State& state) {
  const Comparison* compared = TimedPainting(state, PaintOurs);
  if (compared == nullptr) return;
  const Comparison& comparison = *compared;
  double worst = 0;
  std::size_t worstIndex = 0;
  for (std::size_t index = 0; index < comparison.ours.frames.size(); ++index) {
    double theirs = static_cast<double>(comparison.ncurses.frames[index].size());
    double mine = static_cast<double>(comparison.ours.frames[index].size());
    double ratio = mine == 0 ? 0 : theirs > 0 ? mine / theirs : mine;
    if (ratio > worst) {
      worst = ratio;
      worstIndex = index;
    }
  }
  state.counters["frames"] = static_cast<double>(comparison.ours.frames.size());
  state.counters["bytes"] = static_cast<double>(comparison.ours.total);
  state.counters["ncurses_bytes"] = static_cast<double>(comparison.ncurses.total);
  state.counters["ratio"] =
      static_cast<double>(comparison.ours.total) / static_cast<double>(comparison.ncurses.total);
  state.counters["worst_frame"] = worst;
  state.counters["worst_frame_index"] = static_cast<double>(worstIndex);
  Label(state);
}

void Ncurses(benchmark::State& state) {
  const Comparison* compared = TimedPainting(state, PaintNcurses);
  if (compared == nullptr) return;
  state.counters["bytes"] = static_cast<double>(compared->ncurses.total);
  Label(state);
}

void Runs(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"program", "truecolour"});  // program 0 appgen, 1 litview
  for (int program : {0, 1})
    for (int trueColour : {0, 1}) benchmark->Args({program, trueColour});
  benchmark->Unit(benchmark::kMicrosecond);
}
BENCHMARK(Ours)->Apply(Runs);
BENCHMARK(Ncurses)->Apply(Runs);

}  // namespace
