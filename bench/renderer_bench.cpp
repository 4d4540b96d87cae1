// Each frame reports `bytes` sent, `lower_bound` (the UTF-8 bytes of the
// cells that changed, which any renderer must send) and their `ratio`, in
// 16 colours and 24-bit, on a terminal of the safe set (no bce, ech, el,
// rep: tmux, screen, an unknown TERM) and on one with all of them (xterm),
// both exactly 80 x 25.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "cp437.h"
#include "renderer.h"
#include "screen.h"

namespace {

using console::Cell;
using console::Colour;
using console::ColourMode;
using console::Renderer;
using console::Screen;

// Shaded artwork with short colour runs, some background changes and a
// little text: the kind of screen the programs open with.
Screen BusyArtScreen() {
  std::mt19937 random(437);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
  const std::string shades = "\xB0\xB1\xB2\xDB\xDC\xDF \xFA\xF9";
  const std::string text = "QOR application generator ";
  Screen screen;
  Colour colour{7, false, 0};
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns;) {
      colour.foreground = static_cast<std::uint8_t>(pick(0, 15));
      if (pick(0, 3) == 0) colour.background = static_cast<std::uint8_t>(pick(0, 7));
      bool words = pick(0, 4) == 0;
      for (int run = pick(3, 10); run > 0 && column <= Screen::kColumns; --run, ++column) {
        char glyph = words ? text[static_cast<std::size_t>(column) % text.size()]
                           : shades[static_cast<std::size_t>(pick(0, 8))];
        screen.At(row, column) = Cell{static_cast<std::uint8_t>(glyph), colour};
      }
    }
  }
  return screen;
}

// A repaint changes every cell as far as the terminal knows.
std::size_t AllCellsBytes(const Screen& screen) {
  std::size_t bytes = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      bytes += console::Cp437Utf8(screen.At(row, column).glyph).size();
    }
  }
  return bytes;
}

std::size_t LowerBound(const Screen& before, const Screen& after) {
  std::size_t bytes = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      if (before.At(row, column) != after.At(row, column)) {
        bytes += console::Cp437Utf8(after.At(row, column).glyph).size();
      }
    }
  }
  return bytes;
}

// A page of prose, as the reader shows it: a title and lines of text on a
// cleared screen; `variant` changes the words.
Screen TextPage(int variant) {
  const std::string words = "the night was long and the road was longer still ";
  Screen screen;
  screen.SetColour(7, 0);
  screen.ClearScreen();
  screen.SetColour(14, 0);
  screen.MoveTo(2, 30);
  screen.WriteText("Piece " + std::to_string(variant));
  screen.SetColour(7, 0);
  for (int row = 4; row <= 20; ++row) {
    screen.MoveTo(row, 3);
    std::size_t from = static_cast<std::size_t>(row * 7 + variant * 3) % words.size();
    std::size_t length = static_cast<std::size_t>(30 + (row * 13 + variant) % 40);
    std::string line = (words + words + words).substr(from, length);
    screen.WriteText(line);
  }
  screen.SetColour(15, 0);
  screen.MoveTo(24, 25);
  screen.WriteText("Press any key to continue");
  return screen;
}

ColourMode ModeOf(const benchmark::State& state) {
  return state.range(0) == 0 ? ColourMode::kAnsi16 : ColourMode::kTrueColour;
}

console::OutputProfile ProfileOf(const benchmark::State& state) {
  console::OutputProfile profile;
  profile.colourMode = ModeOf(state);
  bool all = state.range(1) == 1;
  profile.capabilities.bce = all;
  profile.capabilities.ech = all;
  profile.capabilities.el = all;
  profile.capabilities.rep = all;
  return profile;
}

void Report(benchmark::State& state, std::size_t totalBytes, std::size_t totalLowerBound) {
  auto average = benchmark::Counter::kAvgIterations;
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(totalBytes), average);
  state.counters["lower_bound"] = benchmark::Counter(static_cast<double>(totalLowerBound), average);
  state.counters["ratio"] =
      totalLowerBound == 0 ? 0.0
                           : static_cast<double>(totalBytes) / static_cast<double>(totalLowerBound);
  state.SetLabel(std::string(ModeOf(state) == ColourMode::kAnsi16 ? "16 colours" : "24-bit") +
                 (state.range(1) == 1 ? ", bce ech el rep" : ", safe set"));
}

// A renderer that shows `screen` already.
Renderer ShowingScreen(const benchmark::State& state, const Screen& screen) {
  Renderer renderer(ProfileOf(state));
  renderer.SetTerminalSize(Screen::kRows, Screen::kColumns);
  std::string bytes;
  renderer.Start(bytes);
  renderer.Present(screen, bytes);
  return renderer;
}

// Brings the terminal back to `screen` between two timed frames, drawn in
// full so that each iteration starts from the same terminal.
void ShowAgainUntimed(benchmark::State& state, Renderer& renderer, const Screen& screen) {
  state.PauseTiming();
  std::string bytes;
  renderer.Invalidate();
  renderer.Present(screen, bytes);
  state.ResumeTiming();
}

void FullRepaint(benchmark::State& state) {
  const Screen art = BusyArtScreen();
  Renderer renderer = ShowingScreen(state, art);
  std::string bytes;
  std::size_t total = 0, lowerBound = 0;
  for (auto _ : state) {
    bytes.clear();
    renderer.Invalidate();
    renderer.Present(art, bytes);
    total += bytes.size();
    lowerBound += AllCellsBytes(art);
  }
  Report(state, total, lowerBound);
}

void OneCellChange(benchmark::State& state) {
  Screen screen = BusyArtScreen();
  screen.MoveTo(25, 1);
  Renderer renderer = ShowingScreen(state, screen);
  std::string bytes;
  std::size_t total = 0, lowerBound = 0;
  for (auto _ : state) {
    Screen before = screen;
    Cell& cell = screen.At(12, 40);
    cell.glyph = cell.glyph == 'x' ? 'o' : 'x';
    bytes.clear();
    renderer.Present(screen, bytes);
    total += bytes.size();
    lowerBound += LowerBound(before, screen);
  }
  Report(state, total, lowerBound);
}

// Scrolls like a reader paging text: a new line of artwork comes in at the
// bottom each frame.
void WholeScreenScroll(benchmark::State& state) {
  const Screen art = BusyArtScreen();
  Screen screen = art;
  Renderer renderer = ShowingScreen(state, screen);
  std::string bytes;
  std::size_t total = 0, lowerBound = 0;
  int incoming = 1;
  for (auto _ : state) {
    Screen before = screen;
    screen.MoveTo(25, 1);
    screen.NewLine();
    for (int column = 1; column <= Screen::kColumns; ++column) {
      screen.At(25, column) = art.At(incoming, column);
    }
    incoming = incoming % Screen::kRows + 1;
    bytes.clear();
    renderer.Present(screen, bytes);
    total += bytes.size();
    lowerBound += LowerBound(before, screen);
  }
  Report(state, total, lowerBound);
}

void FullScreenClear(benchmark::State& state) {
  const Screen art = BusyArtScreen();
  Renderer renderer = ShowingScreen(state, art);
  std::string bytes;
  std::size_t total = 0, lowerBound = 0;
  Screen cleared = art;
  cleared.SetColour(7, 0);
  cleared.ClearScreen();
  for (auto _ : state) {
    ShowAgainUntimed(state, renderer, art);
    bytes.clear();
    renderer.Present(cleared, bytes);
    total += bytes.size();
    lowerBound += LowerBound(art, cleared);
  }
  Report(state, total, lowerBound);
}

void UnchangedFrame(benchmark::State& state) {
  const Screen art = BusyArtScreen();
  Renderer renderer = ShowingScreen(state, art);
  std::string bytes;
  std::size_t total = 0;
  for (auto _ : state) {
    bytes.clear();
    renderer.Present(art, bytes);
    total += bytes.size();
  }
  Report(state, total, 0);
}

// From the artwork to a page of prose, and from one page to the next.
void PageTurn(benchmark::State& state) {
  const Screen art = BusyArtScreen();
  const Screen first = TextPage(1);
  const Screen second = TextPage(2);
  Renderer renderer = ShowingScreen(state, art);
  std::string bytes;
  std::size_t total = 0, lowerBound = 0;
  for (auto _ : state) {
    ShowAgainUntimed(state, renderer, art);
    bytes.clear();
    renderer.Present(first, bytes);
    renderer.Present(second, bytes);
    total += bytes.size();
    lowerBound += LowerBound(art, first) + LowerBound(first, second);
  }
  Report(state, total, lowerBound);
}

void Setups(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"truecolour", "all"});
}

BENCHMARK(FullRepaint)->Apply(Setups);
BENCHMARK(OneCellChange)->Apply(Setups);
BENCHMARK(WholeScreenScroll)->Apply(Setups);
BENCHMARK(FullScreenClear)->Apply(Setups);
BENCHMARK(PageTurn)->Apply(Setups);
BENCHMARK(UnchangedFrame)->Apply(Setups);

}  // namespace
