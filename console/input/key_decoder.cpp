#include "key_decoder.h"

#include <array>
#include <optional>

#include "cp437.h"
#include "pc_keyboard.h"

namespace console {
namespace {

constexpr std::uint8_t kEsc = ascii::kEscape;

// A CSI or SS3 keeps at most this many parameter bytes; key sequences and
// the replies worth parsing are far shorter.
constexpr std::size_t kMaxSequenceBytes = 32;

constexpr KeyPress kEscapeKey = kAsciiKeys[ascii::kEscape];

// ---------------------------------------------------------------------------
// Multi-byte sequences

// One row per sequence a terminal sends, in the form the templates below
// reduce it to, with the terminals that send it in the comment.
struct KeySequence {
  std::string_view bytes;
  KeyPress press;
  Modifiers held = 0;  // for sequences that stand for a modified key themselves
};

constexpr KeyPress Key(std::uint8_t scanCode) { return {ascii::kNul, scanCode}; }
constexpr KeyPress FunctionKey(int n) { return Key(static_cast<std::uint8_t>(scan::kF1 + n - 1)); }

constexpr KeySequence kKeySequences[] = {
    // Cursor keys
    {"\x1b[A", Key(scan::kUp)},          // xterm, VTE, rxvt, tmux, st, Linux console
    {"\x1bOA", Key(scan::kUp)},          // the same in application cursor mode
    {"\x1b[a", Key(scan::kUp), kShift},  // rxvt
    {"\x1bOa", Key(scan::kUp), kCtrl},   // rxvt
    {"\x1b[B", Key(scan::kDown)},
    {"\x1bOB", Key(scan::kDown)},
    {"\x1b[b", Key(scan::kDown), kShift},
    {"\x1bOb", Key(scan::kDown), kCtrl},
    {"\x1b[C", Key(scan::kRight)},
    {"\x1bOC", Key(scan::kRight)},
    {"\x1b[c", Key(scan::kRight), kShift},
    {"\x1bOc", Key(scan::kRight), kCtrl},
    {"\x1b[D", Key(scan::kLeft)},
    {"\x1bOD", Key(scan::kLeft)},
    {"\x1b[d", Key(scan::kLeft), kShift},
    {"\x1bOd", Key(scan::kLeft), kCtrl},
    {"\x1b[Z", Key(scan::kTab)},  // Shift+Tab: xterm, VTE, rxvt, tmux, st

    // Editing keys
    {"\x1b[H", Key(scan::kHome)},             // xterm, VTE, st
    {"\x1bOH", Key(scan::kHome)},             // xterm, VTE: application cursor mode
    {"\x1b[1~", Key(scan::kHome)},            // tmux, screen, st, Linux console
    {"\x1b[7~", Key(scan::kHome)},            // rxvt
    {"\x1b[2J", Key(scan::kHome), kShift},    // st
    {"\x1b[F", Key(scan::kEnd)},              // xterm, VTE
    {"\x1bOF", Key(scan::kEnd)},              // xterm, VTE: application cursor mode
    {"\x1b[4~", Key(scan::kEnd)},             // tmux, screen, st, Linux console
    {"\x1b[8~", Key(scan::kEnd)},             // rxvt
    {"\x1b[J", Key(scan::kEnd), kCtrl},       // st
    {"\x1b[K", Key(scan::kEnd), kShift},      // st
    {"\x1b[2~", Key(scan::kInsert)},          // every terminal listed; st in keypad mode
    {"\x1b[4h", Key(scan::kInsert)},          // st
    {"\x1b[4l", Key(scan::kInsert), kShift},  // st
    {"\x1b[L", Key(scan::kInsert), kCtrl},    // st
    {"\x1b[3~", Key(scan::kDelete)},          // every terminal listed; st in keypad mode
    {"\x1b[P", Key(scan::kDelete)},           // st
    {"\x1b[2K", Key(scan::kDelete), kShift},  // st
    {"\x1b[5~", Key(scan::kPageUp)},          // every terminal listed
    {"\x1b[6~", Key(scan::kPageDown)},        // every terminal listed

    // Function keys. xterm sends F1-F4 with a modifier as CSI 1;m P..S,
    // which the templates read as SS3 P..S.
    {"\x1bOP", FunctionKey(1)},             // xterm, VTE, tmux, st
    {"\x1b[11~", FunctionKey(1)},           // rxvt, vt220-style xterm
    {"\x1b[[A", FunctionKey(1)},            // Linux console
    {"\x1bOQ", FunctionKey(2)},             // xterm, VTE, tmux, st
    {"\x1b[12~", FunctionKey(2)},           // rxvt, vt220-style xterm
    {"\x1b[[B", FunctionKey(2)},            // Linux console
    {"\x1bOR", FunctionKey(3)},             // xterm, VTE, tmux, st
    {"\x1b[13~", FunctionKey(3)},           // rxvt, vt220-style xterm, kitty with a modifier
    {"\x1b[[C", FunctionKey(3)},            // Linux console
    {"\x1bOS", FunctionKey(4)},             // xterm, VTE, tmux, st
    {"\x1b[14~", FunctionKey(4)},           // rxvt, vt220-style xterm
    {"\x1b[[D", FunctionKey(4)},            // Linux console
    {"\x1b[15~", FunctionKey(5)},           // all but the Linux console
    {"\x1b[[E", FunctionKey(5)},            // Linux console
    {"\x1b[17~", FunctionKey(6)},           // every terminal listed
    {"\x1b[18~", FunctionKey(7)},           // every terminal listed
    {"\x1b[19~", FunctionKey(8)},           // every terminal listed
    {"\x1b[20~", FunctionKey(9)},           // every terminal listed
    {"\x1b[21~", FunctionKey(10)},          // every terminal listed
    {"\x1b[23~", Key(scan::kF11)},          // every terminal listed; Shift+F1 in rxvt
    {"\x1b[24~", Key(scan::kF12)},          // every terminal listed; Shift+F2 in rxvt
    {"\x1b[25~", FunctionKey(3), kShift},   // rxvt, Linux console
    {"\x1b[26~", FunctionKey(4), kShift},   // rxvt, Linux console
    {"\x1b[28~", FunctionKey(5), kShift},   // rxvt, Linux console
    {"\x1b[29~", FunctionKey(6), kShift},   // rxvt, Linux console
    {"\x1b[31~", FunctionKey(7), kShift},   // rxvt, Linux console
    {"\x1b[32~", FunctionKey(8), kShift},   // rxvt, Linux console
    {"\x1b[33~", FunctionKey(9), kShift},   // rxvt, Linux console
    {"\x1b[34~", FunctionKey(10), kShift},  // rxvt, Linux console

    // Keypad in application mode (xterm, VTE, rxvt, tmux, st)
    {"\x1bOp", {'0', scan::kInsert}},
    {"\x1bOq", {'1', scan::kEnd}},
    {"\x1bOr", {'2', scan::kDown}},
    {"\x1bOs", {'3', scan::kPageDown}},
    {"\x1bOt", {'4', scan::kLeft}},
    {"\x1bOu", {'5', scan::kKeypadCentre}},
    {"\x1bOv", {'6', scan::kRight}},
    {"\x1bOw", {'7', scan::kHome}},
    {"\x1bOx", {'8', scan::kUp}},
    {"\x1bOy", {'9', scan::kPageUp}},
    {"\x1bOn", {'.', scan::kDelete}},
    {"\x1bOM", kAsciiKeys[ascii::kEnter]},
    {"\x1bOj", {'*', scan::kKeypadMultiply}},
    {"\x1bOk", {'+', scan::kKeypadPlus}},
    {"\x1bOm", {'-', scan::kKeypadMinus}},
    {"\x1bOo", kAsciiKeys['/']},
    {"\x1bOl", kAsciiKeys[',']},  // keypad , (VT220 layout)
    {"\x1bOX", kAsciiKeys['=']},  // keypad = (VT220 layout)
};

const KeySequence* FindKeySequence(std::string_view bytes) {
  for (const KeySequence& known : kKeySequences) {
    if (known.bytes == bytes) return &known;
  }
  return nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberOrEmpty(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// xterm's modifier parameter: 1 plus the bits of the held modifiers.
// Higher bits (Meta, Super, the lock keys of some terminals) have nothing
// on the PC to stand for, so they go.
std::optional<Modifiers> ModifiersOf(std::string_view parameter) {
  constexpr std::size_t kLongestParameter = 3;
  if (parameter.size() > kLongestParameter) return std::nullopt;
  int value = 0;
  for (char c : parameter) value = value * 10 + (c - '0');
  if (value <= 1) return Modifiers{0};
  return static_cast<Modifiers>((value - 1) & (kShift | kAlt | kCtrl));
}

// rxvt marks a modified key by its final byte in place of '~'.
std::optional<Modifiers> RxvtModifiers(char finalByte) {
  switch (finalByte) {
    case '$':
      return kShift;
    case '^':
      return kCtrl;
    case '@':
      return static_cast<Modifiers>(kCtrl | kShift);
    default:
      return std::nullopt;
  }
}

// A key's parameters: "n" or "n;m", digits only. Private markers,
// intermediates, sub-parameters and longer lists belong to replies and
// protocols, never keys.
struct Parameters {
  std::string_view number;
  std::string_view modifier;
};

std::optional<Parameters> SplitParameters(std::string_view params) {
  const std::size_t semicolon = params.find(';');
  Parameters split{params.substr(0, semicolon), {}};
  if (semicolon != std::string_view::npos) {
    split.modifier = params.substr(semicolon + 1);
    if (split.modifier.empty() || !IsNumberOrEmpty(split.modifier)) return std::nullopt;
  }
  if (!IsNumberOrEmpty(split.number)) return std::nullopt;
  return split;
}

// A sequence reduced to the form the table lists, and the modifiers its
// template carried.
struct Reading {
  std::string plain;
  Modifiers held = 0;
};

Reading Ss3Key(char finalByte, Modifiers held) {
  return {std::string{static_cast<char>(kEsc), 'O', finalByte}, held};
}

// Older xterm and Konsole: SS3 m X, or SS3 1;m X.
std::optional<Reading> ReadSs3(Parameters params, char finalByte) {
  if (!params.modifier.empty() && params.number != "1") return std::nullopt;
  auto held = ModifiersOf(params.modifier.empty() ? params.number : params.modifier);
  if (!held) return std::nullopt;
  return Ss3Key(finalByte, *held);
}

// The templates terminals build modified keys from, read back:
//   CSI n ; m ~    xterm, VTE, tmux, kitty, st: key n with modifiers m
//   CSI n $ ^ @    rxvt: key n with Shift, Ctrl, Ctrl+Shift
//   CSI 1 ; m X    xterm and the rest: the key SS3 X with modifiers m
// Anything else keeps its bytes (st's CSI 4 h, CSI 2 K ...).
std::optional<Reading> ReadCsi(Parameters params, char finalByte) {
  const std::string keyNumber =
      std::string{static_cast<char>(kEsc), '['} + std::string(params.number);
  if (auto rxvt = RxvtModifiers(finalByte)) {
    if (params.number.empty() || !params.modifier.empty()) return std::nullopt;
    return Reading{keyNumber + '~', *rxvt};
  }
  auto held = ModifiersOf(params.modifier);
  if (!held) return std::nullopt;
  if (finalByte == '~') {
    if (params.number.empty()) return std::nullopt;
    return Reading{keyNumber + '~', *held};
  }
  if (params.modifier.empty()) return Reading{keyNumber + finalByte};
  // With parameters, R is a cursor position report.
  if (params.number != "1" || finalByte == 'R') return std::nullopt;
  return Ss3Key(finalByte, *held);
}

std::optional<Reading> ReadSequence(char introducer, std::string_view params, char finalByte) {
  if (introducer == '[' && params == "[") {  // the Linux console's F1-F5
    return Reading{std::string{static_cast<char>(kEsc), '[', '[', finalByte}};
  }
  auto split = SplitParameters(params);
  if (!split) return std::nullopt;
  return introducer == 'O' ? ReadSs3(*split, finalByte) : ReadCsi(*split, finalByte);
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

void KeyDecoder::TakeInto(std::vector<KeyEvent>& events) {
  events.insert(events.end(), events_.begin(), events_.end());
  events_.clear();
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
      Emit(kEscapeKey);
      Emit(kEscapeKey);
      break;
    case State::kEscape:
      Emit(kEscapeKey);
      break;
    case State::kCsi:
    case State::kSs3:
    case State::kString:
      if (!introducerAlone_) break;
      if (altPrefix_) Emit(kEscapeKey);
      Emit(AltOf(kAsciiKeys[introducer_]));
      break;
    case State::kMouse:
      if (mouseBytesMissing_ == kMouseReportBytes) EmitStCtrlDelete();
      break;
    default:
      break;
  }
  EnterGround();
}

void KeyDecoder::EnterGround() { state_ = State::kGround; }

void KeyDecoder::Emit(KeyPress press) { events_.push_back({KeyEvent::Kind::kPress, press}); }

// st sends Ctrl+Delete as CSI M, which also opens an X10 mouse report.
void KeyDecoder::EmitStCtrlDelete() {
  Emit(WithModifiers(Key(scan::kDelete), altPrefix_ ? kCtrl | kAlt : kCtrl));
}

// ---------------------------------------------------------------------------
// States

bool KeyDecoder::OnGround(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == ascii::kCtrlC) {
    events_.push_back({KeyEvent::Kind::kBreak, {}});
  } else if (byte < 0x80) {
    Emit(kAsciiKeys[byte]);
  } else if (encoding_ == InputEncoding::kCp437) {
    Emit({byte, 0});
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
  if (!character || *character < ascii::kSpace || *character == ascii::kDelete) return;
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
  if (byte < 0x80 && byte != ascii::kCtrlC) {
    Emit(AltOf(kAsciiKeys[byte]));
    EnterGround();
    return true;
  }
  // Nothing takes Alt here: the Escape stands alone and the byte follows.
  Emit(kEscapeKey);
  EnterGround();
  return false;
}

// Terminals that send Alt as an Escape prefix send Alt+Up as ESC ESC [ A,
// and so does Escape typed just before Up. Anything else after the second
// ESC leaves the first one an Escape key of its own.
bool KeyDecoder::OnEscapeEscape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    StartSequence(byte == '[' ? State::kCsi : State::kSs3, byte, true);
    return true;
  }
  Emit(kEscapeKey);
  state_ = State::kEscape;
  return false;
}

void KeyDecoder::StartSequence(State state, std::uint8_t introducer, bool altPrefix) {
  state_ = state;
  introducer_ = introducer;
  introducerAlone_ = true;
  altPrefix_ = altPrefix;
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
    mouseBytesMissing_ = kMouseReportBytes;
    state_ = State::kMouse;
  } else if (byte == '$' && !sequence_.empty() && IsNumberOrEmpty(sequence_)) {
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
  auto reading = ReadSequence(introducer, sequence_, finalByte);
  if (!reading) return;
  const KeySequence* known = FindKeySequence(reading->plain);
  if (!known) return;
  auto held = static_cast<Modifiers>(reading->held | known->held | (altPrefix_ ? kAlt : 0));
  Emit(WithModifiers(known->press, held));
}

bool KeyDecoder::OnMouse(std::uint8_t byte) {
  // Report bytes are offset by 32; anything lower means this was no report.
  if (byte < ascii::kSpace) {
    ResolveUnfinished();
    return false;
  }
  if (--mouseBytesMissing_ == 0) EnterGround();
  return true;
}

bool KeyDecoder::OnString(std::uint8_t byte) {
  introducerAlone_ = false;
  if (byte == ascii::kBell) {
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
