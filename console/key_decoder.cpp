#include "key_decoder.h"

#include <array>
#include <optional>

#include "cp437.h"

namespace console {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kDel = 0x7F;
constexpr std::uint8_t kSpaceScan = 0x39;

// A CSI or SS3 keeps at most this many parameter bytes; key sequences and
// the replies worth parsing are far shorter.
constexpr std::size_t kMaxSequenceBytes = 32;

// ---------------------------------------------------------------------------
// Single-byte keys

// One row of the US keyboard: the characters it types unshifted and
// shifted, and the scan code of its first key; the scan codes run on.
struct KeyboardRow {
  std::string_view plain;
  std::string_view shifted;
  std::uint8_t firstScan;
};

constexpr KeyboardRow kKeyboardRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};

using AsciiKeys = std::array<KeyPress, 128>;

constexpr void SetKey(AsciiKeys& keys, char character, std::uint8_t scanCode) {
  auto code = static_cast<std::uint8_t>(character);
  keys[code] = {code, scanCode};
}

constexpr void AddPrintableKeys(AsciiKeys& keys) {
  for (const KeyboardRow& row : kKeyboardRows) {
    for (std::size_t i = 0; i < row.plain.size(); ++i) {
      auto scanCode = static_cast<std::uint8_t>(row.firstScan + i);
      SetKey(keys, row.plain[i], scanCode);
      SetKey(keys, row.shifted[i], scanCode);
    }
  }
  SetKey(keys, ' ', kSpaceScan);
}

// Ctrl+X arrives as X's code with the top three bits cleared, so each
// control code takes the scan code of the key that types it with Ctrl.
// The keys a terminal sends as control codes then take their own place.
constexpr void AddControlKeys(AsciiKeys& keys) {
  for (std::uint8_t code = 0; code < 0x20; ++code) {
    keys[code] = {code, keys[code | 0x40].scan};
  }
  keys['\b'] = {8, scan::kBackspace};
  keys[kDel] = {8, scan::kBackspace};
  keys['\t'] = {9, scan::kTab};
  keys['\n'] = {10, scan::kEnter};
  keys['\r'] = {13, scan::kEnter};
  keys[kEsc] = {27, scan::kEscape};
}

constexpr AsciiKeys BuildAsciiKeys() {
  AsciiKeys keys{};
  AddPrintableKeys(keys);
  AddControlKeys(keys);
  return keys;
}

constexpr AsciiKeys kAsciiKeys = BuildAsciiKeys();

// The PC gives Alt on the top-row digits, '-' and '=' codes of their own.
constexpr std::uint8_t kFirstTopRowScan = 0x02;
constexpr std::uint8_t kLastTopRowScan = 0x0D;
constexpr std::uint8_t kFirstAltTopRowScan = 0x78;

KeyPress AltOf(KeyPress plain) {
  std::uint8_t scan = plain.scan;
  if (scan >= kFirstTopRowScan && scan <= kLastTopRowScan) {
    scan = static_cast<std::uint8_t>(scan - kFirstTopRowScan + kFirstAltTopRowScan);
  }
  return {0, scan};
}

// ---------------------------------------------------------------------------
// Multi-byte sequences

struct KeySequence {
  std::string_view bytes;  // as a terminal sends it without modifiers
  KeyPress press;
  std::string_view sender;
};

constexpr KeyPress Key(std::uint8_t scanCode) { return {0, scanCode}; }

// Every sequence is listed in its plain form: a modified key (xterm's
// "ESC [1;5A", "ESC [15;2~", "ESC O5P"; rxvt's "ESC [7$", "ESC [7^",
// "ESC [7@") is reduced to it before the lookup.
constexpr KeySequence kKeySequences[] = {
    // Cursor keys
    {"\x1b[A", Key(scan::kUp), "xterm, VTE, rxvt, tmux, Linux console"},
    {"\x1bOA", Key(scan::kUp), "xterm, VTE, rxvt, tmux: application cursor mode"},
    {"\x1b[a", Key(scan::kUp), "rxvt: Shift"},
    {"\x1bOa", Key(scan::kUp), "rxvt: Ctrl"},
    {"\x1b[B", Key(scan::kDown), "xterm, VTE, rxvt, tmux, Linux console"},
    {"\x1bOB", Key(scan::kDown), "xterm, VTE, rxvt, tmux: application cursor mode"},
    {"\x1b[b", Key(scan::kDown), "rxvt: Shift"},
    {"\x1bOb", Key(scan::kDown), "rxvt: Ctrl"},
    {"\x1b[C", Key(scan::kRight), "xterm, VTE, rxvt, tmux, Linux console"},
    {"\x1bOC", Key(scan::kRight), "xterm, VTE, rxvt, tmux: application cursor mode"},
    {"\x1b[c", Key(scan::kRight), "rxvt: Shift"},
    {"\x1bOc", Key(scan::kRight), "rxvt: Ctrl"},
    {"\x1b[D", Key(scan::kLeft), "xterm, VTE, rxvt, tmux, Linux console"},
    {"\x1bOD", Key(scan::kLeft), "xterm, VTE, rxvt, tmux: application cursor mode"},
    {"\x1b[d", Key(scan::kLeft), "rxvt: Shift"},
    {"\x1bOd", Key(scan::kLeft), "rxvt: Ctrl"},
    {"\x1b[Z", Key(scan::kTab), "xterm, VTE, rxvt, tmux: Shift+Tab"},

    // Editing keys
    {"\x1b[H", Key(scan::kHome), "xterm, VTE"},
    {"\x1bOH", Key(scan::kHome), "xterm, VTE: application cursor mode"},
    {"\x1b[1~", Key(scan::kHome), "tmux, screen, Linux console"},
    {"\x1b[7~", Key(scan::kHome), "rxvt"},
    {"\x1b[F", Key(scan::kEnd), "xterm, VTE"},
    {"\x1bOF", Key(scan::kEnd), "xterm, VTE: application cursor mode"},
    {"\x1b[4~", Key(scan::kEnd), "tmux, screen, Linux console"},
    {"\x1b[8~", Key(scan::kEnd), "rxvt"},
    {"\x1b[2~", Key(scan::kInsert), "every terminal listed"},
    {"\x1b[3~", Key(scan::kDelete), "every terminal listed"},
    {"\x1b[5~", Key(scan::kPageUp), "every terminal listed"},
    {"\x1b[6~", Key(scan::kPageDown), "every terminal listed"},

    // Function keys. xterm's modified F1-F4 are CSI 1;m P..S; its F3 form
    // is left out as it cannot be told from a cursor position report.
    {"\x1bOP", Key(scan::kF1), "xterm, VTE, tmux"},
    {"\x1b[P", Key(scan::kF1), "xterm: with a modifier"},
    {"\x1b[11~", Key(scan::kF1), "rxvt, vt220-style xterm"},
    {"\x1b[[A", Key(scan::kF1), "Linux console"},
    {"\x1bOQ", Key(scan::kF1 + 1), "xterm, VTE, tmux"},
    {"\x1b[Q", Key(scan::kF1 + 1), "xterm: with a modifier"},
    {"\x1b[12~", Key(scan::kF1 + 1), "rxvt, vt220-style xterm"},
    {"\x1b[[B", Key(scan::kF1 + 1), "Linux console"},
    {"\x1bOR", Key(scan::kF1 + 2), "xterm, VTE, tmux"},
    {"\x1b[13~", Key(scan::kF1 + 2), "rxvt, vt220-style xterm, kitty with a modifier"},
    {"\x1b[[C", Key(scan::kF1 + 2), "Linux console"},
    {"\x1bOS", Key(scan::kF1 + 3), "xterm, VTE, tmux"},
    {"\x1b[S", Key(scan::kF1 + 3), "xterm: with a modifier"},
    {"\x1b[14~", Key(scan::kF1 + 3), "rxvt, vt220-style xterm"},
    {"\x1b[[D", Key(scan::kF1 + 3), "Linux console"},
    {"\x1b[15~", Key(scan::kF1 + 4), "all but the Linux console"},
    {"\x1b[[E", Key(scan::kF1 + 4), "Linux console"},
    {"\x1b[17~", Key(scan::kF1 + 5), "every terminal listed"},
    {"\x1b[18~", Key(scan::kF1 + 6), "every terminal listed"},
    {"\x1b[19~", Key(scan::kF1 + 7), "every terminal listed"},
    {"\x1b[20~", Key(scan::kF1 + 8), "every terminal listed"},
    {"\x1b[21~", Key(scan::kF1 + 9), "every terminal listed"},
    {"\x1b[23~", Key(scan::kF11), "every terminal listed"},
    {"\x1b[24~", Key(scan::kF12), "every terminal listed"},

    // Keypad in application mode (xterm, VTE, rxvt, tmux)
    {"\x1bOp", {'0', scan::kInsert}, "keypad 0"},
    {"\x1bOq", {'1', scan::kEnd}, "keypad 1"},
    {"\x1bOr", {'2', scan::kDown}, "keypad 2"},
    {"\x1bOs", {'3', scan::kPageDown}, "keypad 3"},
    {"\x1bOt", {'4', scan::kLeft}, "keypad 4"},
    {"\x1bOu", {'5', scan::kKeypadCentre}, "keypad 5"},
    {"\x1bOv", {'6', scan::kRight}, "keypad 6"},
    {"\x1bOw", {'7', scan::kHome}, "keypad 7"},
    {"\x1bOx", {'8', scan::kUp}, "keypad 8"},
    {"\x1bOy", {'9', scan::kPageUp}, "keypad 9"},
    {"\x1bOn", {'.', scan::kDelete}, "keypad ."},
    {"\x1bOM", {13, scan::kEnter}, "keypad Enter"},
    {"\x1bOj", {'*', scan::kKeypadMultiply}, "keypad *"},
    {"\x1bOk", {'+', scan::kKeypadPlus}, "keypad +"},
    {"\x1bOm", {'-', scan::kKeypadMinus}, "keypad -"},
    {"\x1bOo", {'/', kAsciiKeys['/'].scan}, "keypad /"},
    {"\x1bOl", kAsciiKeys[','], "keypad , (VT220 layout)"},
    {"\x1bOX", kAsciiKeys['='], "keypad = (VT220 layout)"},
};

std::optional<KeyPress> FindKeySequence(std::string_view bytes) {
  for (const KeySequence& known : kKeySequences) {
    if (known.bytes == bytes) return known.press;
  }
  return std::nullopt;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// rxvt marks a modified key by its final byte: '$' Shift, '^' Ctrl, '@'
// Ctrl+Shift, in place of '~'.
bool IsRxvtModifiedFinal(char finalByte) {
  return finalByte == '$' || finalByte == '^' || finalByte == '@';
}

// The plain form the table lists, or nullopt when the sequence cannot be a
// key: private markers, intermediates and sub-parameters belong to
// replies and protocols, not keys. For a letter final the parameters are
// modifiers (with a placeholder 1 in front), so they all go; for '~' the
// first parameter is the key and the rest are modifiers.
std::optional<std::string> PlainForm(char introducer, std::string_view params, char finalByte) {
  std::string plain{static_cast<char>(kEsc), introducer};
  if (introducer == '[' && params == "[") {  // the Linux console's F1-F5
    return plain + '[' + finalByte;
  }
  std::string_view keyNumber = params.substr(0, params.find(';'));
  std::string_view modifiers = params.substr(keyNumber.size());
  if (!modifiers.empty()) modifiers.remove_prefix(1);
  if (modifiers.find(';') != std::string_view::npos) return std::nullopt;
  if ((!keyNumber.empty() && !IsDigits(keyNumber)) ||
      (!modifiers.empty() && !IsDigits(modifiers))) {
    return std::nullopt;
  }
  if (introducer == '[' && IsRxvtModifiedFinal(finalByte)) {
    if (keyNumber.empty() || !modifiers.empty()) return std::nullopt;
    finalByte = '~';
  }
  if (finalByte == '~') {
    if (keyNumber.empty()) return std::nullopt;
    plain += keyNumber;
  }
  return plain + finalByte;
}

bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsParameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediateByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }

// ---------------------------------------------------------------------------
// UTF-8

// Continuation bytes a lead byte expects; 0 for a byte that cannot lead.
int Utf8ContinuationCount(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// Rejects overlong forms, surrogates and code points past Unicode's end,
// none of which a terminal sends for a typed character.
bool IsValidScalar(char32_t codePoint, int length) {
  constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallestOfLength[length]) return false;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
  return codePoint <= 0x10FFFF;
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// ---------------------------------------------------------------------------
// Feeding and timing

void KeyDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    while (!Step(byte)) {
    }
  }
}

void KeyDecoder::Tick(std::chrono::milliseconds elapsed) {
  if (elapsed >= kEscapeTimeout) ResolveUnfinished();
}

std::vector<KeyEvent> KeyDecoder::Take() {
  std::vector<KeyEvent> taken;
  taken.swap(events_);
  return taken;
}

bool KeyDecoder::Step(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      return OnGround(byte);
    case State::kUtf8:
      return OnUtf8(byte);
    case State::kEscape:
      return OnEscape(byte);
    case State::kEscapeEscape:
      return OnEscapeEscape(byte);
    case State::kCsi:
      return OnCsi(byte);
    case State::kSs3:
      return OnSs3(byte);
    case State::kMouse:
      return OnMouse(byte);
    case State::kString:
      return OnString(byte);
    case State::kStringEscape:
      return OnStringEscape(byte);
  }
  return true;
}

void KeyDecoder::ResolveUnfinished() {
  // ESC alone, or ESC and an introducer with nothing after it, is what the
  // user typed (Escape, Alt+[, Alt+O...); anything longer is a sequence
  // cut short, and goes.
  switch (state_) {
    case State::kEscapeEscape:
      Emit(kAsciiKeys[kEsc]);
      Emit(kAsciiKeys[kEsc]);
      break;
    case State::kEscape:
      Emit(kAsciiKeys[kEsc]);
      break;
    case State::kCsi:
    case State::kSs3:
    case State::kString:
      if (introducerAlone_) Emit(AltOf(kAsciiKeys[introducer_]));
      break;
    default:
      break;
  }
  EnterGround();
}

void KeyDecoder::EnterGround() { state_ = State::kGround; }

void KeyDecoder::Emit(KeyPress press) { events_.push_back({KeyEvent::Kind::kPress, press}); }

// ---------------------------------------------------------------------------
// States

bool KeyDecoder::OnGround(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == kCtrlC) {
    events_.push_back({KeyEvent::Kind::kBreak, {}});
  } else if (byte < 0x80) {
    Emit(kAsciiKeys[byte]);
  } else {
    StartUtf8(byte);  // a byte that cannot lead is dropped
  }
  return true;
}

void KeyDecoder::StartUtf8(std::uint8_t lead) {
  utf8Missing_ = Utf8ContinuationCount(lead);
  if (utf8Missing_ == 0) return;
  utf8Length_ = utf8Missing_ + 1;
  codePoint_ = lead & (0x3F >> utf8Missing_);
  state_ = State::kUtf8;
}

bool KeyDecoder::OnUtf8(std::uint8_t byte) {
  if (!IsContinuation(byte)) {
    EnterGround();  // the cut-off character goes; the byte starts afresh
    return false;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--utf8Missing_ == 0) FinishUtf8();
  return true;
}

void KeyDecoder::FinishUtf8() {
  EnterGround();
  if (!IsValidScalar(codePoint_, utf8Length_)) return;
  auto character = UnicodeToCp437(codePoint_);
  if (!character || *character < 0x20 || *character == 0x7F) return;
  Emit({*character, 0});
}

bool KeyDecoder::OnEscape(std::uint8_t byte) {
  switch (byte) {
    case '[':
      StartSequence(State::kCsi, byte);
      return true;
    case 'O':
      StartSequence(State::kSs3, byte);
      return true;
    case 'P':  // DCS
    case ']':  // OSC
    case '_':  // APC
      StartSequence(State::kString, byte);
      return true;
    case kEsc:
      state_ = State::kEscapeEscape;
      return true;
    default:
      break;
  }
  if (byte < 0x80 && byte != kCtrlC) {
    Emit(AltOf(kAsciiKeys[byte]));
    EnterGround();
    return true;
  }
  // Nothing takes Alt here: the Escape stands alone and the byte follows.
  Emit(kAsciiKeys[kEsc]);
  EnterGround();
  return false;
}

// Terminals that send Alt as an Escape prefix send Alt+Up as ESC ESC [ A;
// modifiers on cursor keys are dropped, so that is Up. Anything else after
// the second ESC leaves the first one an Escape key of its own.
bool KeyDecoder::OnEscapeEscape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    StartSequence(byte == '[' ? State::kCsi : State::kSs3, byte);
    return true;
  }
  Emit(kAsciiKeys[kEsc]);
  state_ = State::kEscape;
  return false;
}

void KeyDecoder::StartSequence(State state, std::uint8_t introducer) {
  state_ = state;
  introducer_ = introducer;
  introducerAlone_ = true;
  sequence_.clear();
  sequenceTooLong_ = false;
}

void KeyDecoder::CollectSequenceByte(std::uint8_t byte) {
  if (sequence_.size() < kMaxSequenceBytes) {
    sequence_ += static_cast<char>(byte);
  } else {
    sequenceTooLong_ = true;
  }
}

bool KeyDecoder::OnCsi(std::uint8_t byte) {
  if (!IsIntermediateByte(byte) && !IsParameterByte(byte) && !IsFinalByte(byte)) {
    ResolveUnfinished();  // a control or non-ASCII byte cuts the sequence
    return false;
  }
  introducerAlone_ = false;
  // The Linux console sends F1-F5 as ESC [ [ and one letter.
  if (sequence_ == "[" && IsFinalByte(byte)) {
    FinishSequence('[', static_cast<char>(byte));
  } else if (sequence_.empty() && byte == '[') {
    sequence_.assign(1, '[');
  } else if (sequence_.empty() && byte == 'M') {
    mouseBytesMissing_ = 3;  // X10 report: button, column, row as raw bytes
    state_ = State::kMouse;
  } else if (byte == '$' && IsDigits(sequence_)) {
    FinishSequence('[', '$');  // rxvt's Shift marker ends the sequence
  } else if (IsFinalByte(byte)) {
    FinishSequence('[', static_cast<char>(byte));
  } else {
    CollectSequenceByte(byte);
  }
  return true;
}

bool KeyDecoder::OnSs3(std::uint8_t byte) {
  if (!IsParameterByte(byte) && !IsFinalByte(byte)) {
    ResolveUnfinished();
    return false;
  }
  introducerAlone_ = false;
  if (IsParameterByte(byte)) {
    CollectSequenceByte(byte);  // modifiers, in older xterm and Konsole
  } else {
    FinishSequence('O', static_cast<char>(byte));
  }
  return true;
}

void KeyDecoder::FinishSequence(char introducer, char finalByte) {
  EnterGround();
  if (sequenceTooLong_) return;
  auto plain = PlainForm(introducer, sequence_, finalByte);
  if (!plain) return;
  if (auto press = FindKeySequence(*plain)) Emit(*press);
}

bool KeyDecoder::OnMouse(std::uint8_t byte) {
  // Report bytes are offset by 32; anything lower means this was no report.
  if (byte < 0x20) {
    EnterGround();
    return false;
  }
  if (--mouseBytesMissing_ == 0) EnterGround();
  return true;
}

bool KeyDecoder::OnString(std::uint8_t byte) {
  introducerAlone_ = false;
  if (byte == kBel) {
    EnterGround();
  } else if (byte == kEsc) {
    state_ = State::kStringEscape;
  }
  return true;
}

bool KeyDecoder::OnStringEscape(std::uint8_t byte) {
  if (byte == '\\') {
    EnterGround();
    return true;
  }
  // An ESC that does not form ST ends the string and starts a sequence.
  state_ = State::kEscape;
  return false;
}

}  // namespace console
