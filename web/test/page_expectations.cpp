// What the page must show: whole runs of both programs typed as browser key
// events, run natively through the same key translation, programs and
// pixel renderer, and written out for the page test (page_test.js) as the
// events to send and, at each wait, a hash of every cell's pixels. appgen's
// form file is written beside it, as the native program leaves it.
//
// usage: page_expectations OUTPUT_DIRECTORY
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "application_flow.h"
#include "browser_keys.h"
#include "console.h"
#include "console_font.h"
#include "cp437.h"
#include "pixel_renderer.h"
#include "reader.h"

namespace {

struct KeyEventScript {
  std::string code;
  std::string key;
  bool shift = false;
  bool ctrl = false;
};

class Typing {
 public:
  Typing& Press(std::string code, std::string key = {}) {
    events_.push_back({code, key.empty() ? code : key});
    return *this;
  }
  Typing& Ctrl(std::string code, std::string key) {
    events_.push_back({code, key, false, true});
    return *this;
  }
  Typing& Type(std::string_view text) {
    for (char c : text) {
      if (c >= 'a' && c <= 'z')
        events_.push_back({std::string("Key") + char(c - 'a' + 'A'), {c}});
      else if (c >= 'A' && c <= 'Z')
        events_.push_back({std::string("Key") + c, {c}, true});
      else if (c >= '0' && c <= '9')
        events_.push_back({std::string("Digit") + c, {c}});
      else if (c == ' ')
        events_.push_back({"Space", " "});
      else if (c == '-')
        events_.push_back({"Minus", "-"});
      else
        throw std::logic_error("no key for a typed character");
    }
    return Press("Enter");
  }
  const std::vector<KeyEventScript>& Events() const { return events_; }

 private:
  std::vector<KeyEventScript> events_;
};

// One cell's pixels as FNV-1a, which the page computes the same way.
std::uint32_t CellHash(std::span<const std::uint8_t> rgba, int row, int column) {
  std::uint32_t hash = 2166136261u;
  for (int y = 0; y < console::kCellHeight; ++y) {
    std::size_t start =
        (std::size_t((row - 1) * console::kCellHeight + y) * console::kPictureWidth +
         (column - 1) * console::kCellWidth) *
        console::kBytesPerPixel;
    for (int i = 0; i < console::kCellWidth * console::kBytesPerPixel; ++i) {
      hash ^= rgba[start + i];
      hash *= 16777619u;
    }
  }
  return hash;
}

std::string CellHashes(const console::Screen& screen, console::VgaPhase phase) {
  std::vector<std::uint8_t> rgba = console::RenderPicture(console::BuiltInGlyphs(), screen, phase);
  std::string out = "[";
  for (int row = 1; row <= console::Screen::kRows; ++row)
    for (int column = 1; column <= console::Screen::kColumns; ++column)
      out += (out.size() > 1 ? "," : "") + std::to_string(CellHash(rgba, row, column));
  return out + "]";
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) out += (c == '"' || c == '\\') ? std::string{'\\', c} : std::string{c};
  return out + "\"";
}

// The screen's glyphs as Unicode, a string for each row, for the page
// test's look at what a screen reader is given.
std::string ScreenGlyphs(const console::Screen& screen) {
  std::string rows = "[";
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    std::string text;
    for (int column = 1; column <= console::Screen::kColumns; ++column)
      text += console::Cp437Utf8(screen.At(row, column).glyph);
    rows += (row > 1 ? "," : "") + Quoted(text);
  }
  return rows + "]";
}

bool Animates(const console::Screen& screen) {
  return console::UntilPhaseChange(screen, {}).has_value();
}

// One wait of the run: the events typed while the program waited, and the
// picture the page must show meanwhile, in each phase of the blink and
// cursor cycles where something animates.
std::string WaitJson(const console::Screen& screen, const std::vector<KeyEventScript>& events) {
  std::string out = "{\"events\":[";
  for (std::size_t i = 0; i < events.size(); ++i) {
    const KeyEventScript& e = events[i];
    out += (i ? "," : "") + std::string("{\"code\":") + Quoted(e.code) +
           ",\"key\":" + Quoted(e.key) + ",\"shift\":" + (e.shift ? "true" : "false") +
           ",\"ctrl\":" + (e.ctrl ? "true" : "false") + "}";
  }
  bool blinking = console::UntilPhaseChange(
                      [&] {
                        auto s = screen;
                        s.SetCursorVisible(false);
                        return s;
                      }(),
                      {})
                      .has_value();
  out += "],\"blinking\":" + std::string(blinking ? "true" : "false") +
         ",\"cursor\":" + (screen.CursorVisible() ? "true" : "false") +
         ",\"text\":" + ScreenGlyphs(screen) + ",\"frames\":{";
  const int frames[] = {0, 8, 16, 24};
  for (int frame : frames) {
    if (frame > 0 && !Animates(screen)) break;
    out += (frame ? "," : "") + Quoted(std::to_string(frame)) + ":" +
           CellHashes(screen, console::PhaseAt(console::VgaFrames(frame)));
  }
  return out + "}}";
}

// Hands the run its events one wait at a time, as the page's queue does,
// and keeps the picture of each wait.
class ExpectationDevice : public console::Device {
 public:
  explicit ExpectationDevice(const std::vector<KeyEventScript>& events) : events_(events) {}
  void Present(const console::Screen& screen) override { shown_ = screen; }
  void Collect(std::deque<console::KeyPress>& keys, bool& breakPressed, bool wait) override {
    if (!wait) return;
    std::vector<KeyEventScript> typed;
    for (bool arrived = false; !arrived;) {
      if (next_ == events_.size())
        throw std::logic_error("the run waits for more keys than it has");
      const KeyEventScript& e = events_[next_++];
      typed.push_back(e);
      auto event = console::PcKeyOf({e.code, e.key, e.shift, e.ctrl, false, false});
      if (!event) continue;
      arrived = true;
      if (event->kind == console::KeyEvent::Kind::kBreak)
        breakPressed = true;
      else
        keys.push_back(event->press);
    }
    waits_.push_back(WaitJson(shown_, typed));
  }
  std::string Json(int status) {
    if (next_ != events_.size()) throw std::logic_error("the run ended before its keys");
    std::string out = "{\"status\":" + std::to_string(status) + ",\"waits\":[";
    for (std::size_t i = 0; i < waits_.size(); ++i) out += (i ? "," : "") + waits_[i];
    // The last picture stays: blinking glyphs shown, no cursor.
    return out + "],\"last\":" + CellHashes(shown_, {true, false}) + "}";
  }

 private:
  const std::vector<KeyEventScript>& events_;
  std::size_t next_ = 0;
  console::Screen shown_;
  std::vector<std::string> waits_;
};

std::string Run(const Typing& typing, console::BreakBehaviour breakBehaviour,
                const std::function<void(console::Console&)>& body) {
  ExpectationDevice device(typing.Events());
  console::Console console(device, breakBehaviour);
  int status = 0;
  try {
    body(console);
  } catch (const console::ProgramEnd& end) {
    status = end.ExitStatus();
  }
  console.Finish();
  return device.Json(status);
}

Typing CourierRun() {
  Typing typing;
  typing.Press("Space", " ").Press("ArrowDown").Press("Enter");
  typing.Type("Nightjar").Type("Tove Hallin").Type("14 March 1976").Type("555-0142");
  typing.Press("Space", " ");
  typing.Type("The Salt Mine").Type("555-0199").Type("grimholt").Type("the whole north");
  typing.Press("Space", " ")
      .Press("Space", " ")
      .Press("Space", " ")
      .Press("Space", " ")
      .Press("Space", " ");
  return typing;
}

// Ctrl+C at the menu, which appgen acts on at the next press.
Typing BreakAtMenuRun() {
  Typing typing;
  typing.Press("Space", " ").Ctrl("KeyC", "c").Press("ArrowDown");
  return typing;
}

Typing TwoPiecesRun() {
  Typing typing;
  typing.Type("3")
      .Press("Space", " ")
      .Type("5")
      .Press("Space", " ")
      .Press("Space", " ")
      .Type("7")
      .Press("Space", " ");
  return typing;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: page_expectations OUTPUT_DIRECTORY\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  std::ofstream(out / "appgen_courier.json")
      << Run(CourierRun(), console::BreakBehaviour::kEndAtNextKey,
             [&](console::Console& console) { appgen::RunAppgen(console, out); });
  std::ofstream(out / "appgen_break_at_menu.json")
      << Run(BreakAtMenuRun(), console::BreakBehaviour::kEndAtNextKey,
             [&](console::Console& console) { appgen::RunAppgen(console, out); });
  std::ofstream(out / "litview_two_pieces.json") << Run(
      TwoPiecesRun(), console::BreakBehaviour::kCaretAtNextOperation,
      [](console::Console& console) { litview::RunReader(console, litview::TheCollection()); });
  return 0;
}
