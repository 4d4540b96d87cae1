#include "browser_device.h"

#include <emscripten.h>

#include <cmath>
#include <string>

#include "browser_keys.h"
#include "console_font.h"
#include "screen_text.h"

namespace console {
namespace {

// The page's host (web/host.js) keeps the canvas, the key queue and the
// timer; these calls are the whole of what the program asks of it.
EM_JS(void, HostPaint, (const std::uint8_t* rgba, const CellRun* runs, int count),
      { Module.qorHost.paint(rgba, runs, count); });

// Hands over the screen's rows as text (ReadableRows) for the page's
// reader-facing copy.
EM_JS(void, HostShowText, (const char* rows), { Module.qorHost.showText(UTF8ToString(rows)); });

// Fills the buffers with the oldest waiting key event and returns its
// modifiers plus one (1 Shift, 2 Ctrl, 4 Alt, 8 AltGr); 0 when none waits.
EM_JS(int, HostTakeKey, (char* code, int codeSize, char* key, int keySize),
      { return Module.qorHost.takeKey(code, codeSize, key, keySize); });

// Resolves once a key event waits, or after `milliseconds` (never when
// negative).
EM_ASYNC_JS(void, HostWaitForKey, (int milliseconds),
            { await Module.qorHost.waitForKey(milliseconds); });

constexpr int kShiftBit = 1;
constexpr int kCtrlBit = 2;
constexpr int kAltBit = 4;
constexpr int kAltGraphBit = 8;
constexpr int kNameSize = 32;

// Moves the waiting key events into `keys` and `breakPressed`; true when
// any of them was a press or a break.
bool TakeArrivedKeys(std::deque<KeyPress>& keys, bool& breakPressed) {
  char code[kNameSize];
  char key[kNameSize];
  bool arrived = false;
  for (int held; (held = HostTakeKey(code, kNameSize, key, kNameSize)) != 0;) {
    --held;
    std::optional<KeyEvent> event =
        PcKeyOf({code, key, (held & kShiftBit) != 0, (held & kCtrlBit) != 0, (held & kAltBit) != 0,
                 (held & kAltGraphBit) != 0});
    if (!event) continue;
    arrived = true;
    if (event->kind == KeyEvent::Kind::kBreak)
      breakPressed = true;
    else
      keys.push_back(event->press);
  }
  return arrived;
}

}  // namespace

BrowserDevice::BrowserDevice()
    : renderer_(BuiltInGlyphs()), startMilliseconds_(emscripten_get_now()) {}

std::chrono::nanoseconds BrowserDevice::SinceStart() const {
  auto elapsed =
      std::chrono::duration<double, std::milli>(emscripten_get_now() - startMilliseconds_);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed);
}

void BrowserDevice::Draw(VgaPhase phase) {
  const std::vector<CellRun>& runs = renderer_.Draw(shown_, phase);
  if (runs.empty()) return;
  HostPaint(renderer_.Rgba().data(), runs.data(), static_cast<int>(runs.size()));
}

void BrowserDevice::Present(const Screen& screen) {
  shown_ = screen;
  Draw(PhaseAt(FrameAt(SinceStart())));
  HostShowText(ReadableRows(shown_).c_str());
}

void BrowserDevice::Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) {
  // A wait ends on what arrives during it: a break left pending from an
  // earlier wait (appgen's, which acts only at the next press) must not end
  // every later wait at once, or the program spins and the page hangs.
  for (;;) {
    if (TakeArrivedKeys(keys, breakPressed) || !wait) return;
    std::optional<std::chrono::nanoseconds> change = UntilPhaseChange(shown_, SinceStart());
    // A millisecond late rather than early, so the wake-up lands in the
    // next half-cycle.
    int timeout =
        change ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*change).count()) + 1
               : -1;
    HostWaitForKey(timeout);
    Draw(PhaseAt(FrameAt(SinceStart())));
  }
}

void BrowserDevice::Close() { Draw({true, false}); }

}  // namespace console
