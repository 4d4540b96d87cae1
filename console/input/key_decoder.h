#pragma once
// Terminal input bytes -> PC key presses. Pure: no I/O and no clock; the
// caller feeds bytes and tells it how much time has passed.
//
// What comes out, as a PC keyboard would report it:
// - ASCII as the US-layout key that types it (character, scan code); a
//   shifted character shares its key's scan code, a Ctrl+letter control
//   code carries the letter's. DEL and BS are Backspace (8), CR is Enter
//   (13), LF is Ctrl+Enter (10), NUL is Ctrl+2 (character 0, scan 3).
// - Ctrl-C (byte 3) as a break event, never as a press.
// - UTF-8 as its code page 437 byte with scan code 0. A character code
//   page 437 lacks, and malformed UTF-8, is dropped; so are the pictures of
//   the control codes (☺, ♪, ←, ⌂ ...), which would otherwise arrive as
//   Ctrl-A, Enter, Escape or Delete when pasted. With InputEncoding::kCp437
//   (terminals that send code page 437, such as BBS terminals) each byte
//   0x80-0xFF is that code page 437 character, scan code 0. Either way a
//   press with scan code 0 carries a character 0x80-0xFF.
// - Cursor, editing and function keys as character 0 plus the scan code,
//   with Ctrl and Alt as the PC's enhanced keyboard gives them (Ctrl+Up
//   0x8D, Alt+Down 0xA0, Ctrl+F1 0x5E ...; Alt wins over Ctrl, Ctrl over
//   Shift). Shift gives the function keys their own codes and leaves the
//   cursor and editing keys plain. The modifier is read where the
//   terminal puts it: xterm's CSI 1;m X, CSI n;m ~ and SS3 m X, rxvt's
//   CSI n $ / ^ / @ and its lower-case arrows, st's own editing-key
//   sequences. Shift+Tab is character 0, scan 15.
// - Keypad keys in application mode as a PC keypad with Num Lock on gives
//   them: the digit or operator plus the keypad key's scan code.
// - Alt+key, which terminals send as Escape and the key, as character 0
//   plus the key's scan code. Alt on the top-row digits, '-' and '=' gives
//   the codes a PC gives for them, 0x78-0x83. A lone Escape waits kEscapeTimeout
//   before it counts as the Escape key; Escape then Escape is two Escapes,
//   but Escape before a cursor, editing or function key's sequence (typed
//   within the timeout, or sent so by the terminal for Alt) is Alt with
//   that key: Escape then Down is Alt+Down.
// - Everything else a terminal sends (mouse and focus reports, paste
//   markers, answers to queries, sequences of keys not listed) is dropped
//   whole, never typed. A CSI reply ending in 'R' is taken for a cursor
//   position report even when a terminal means a modified F3 by it. st's
//   Ctrl+Delete, CSI M, is the opening of an X10 mouse report too: it
//   counts as Ctrl+Delete when no report byte follows it.
//
// Memory stays bounded whatever arrives: a sequence keeps at most a few
// dozen of its bytes, and strings (OSC, DCS, APC) keep none.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "key.h"

namespace console {

// How the terminal encodes characters beyond ASCII.
enum class InputEncoding { kUtf8, kCp437 };

struct KeyEvent {
  enum class Kind { kPress, kBreak };
  Kind kind = Kind::kPress;
  KeyPress press;  // meaningful for kPress
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

class KeyDecoder {
 public:
  // How long a lone Escape waits for the rest of a sequence before it counts
  // as the Escape key. A terminal writes a whole sequence at once, so even
  // when a pipe or an ssh hop splits it the rest follows within a few
  // milliseconds; nobody types Escape and another key 25 ms apart, and a
  // 25 ms lag on the Escape key is too short to notice.
  static constexpr std::chrono::milliseconds kEscapeTimeout{25};

  explicit KeyDecoder(InputEncoding encoding = InputEncoding::kUtf8) : encoding_(encoding) {}

  // Bytes as they arrived; a sequence may be split across calls.
  void Feed(std::string_view bytes);
  // `elapsed` has passed since the last Feed with no new byte. Once it
  // reaches kEscapeTimeout a pending lone Escape (or an unfinished
  // sequence) is resolved.
  void Tick(std::chrono::milliseconds elapsed);
  // True while bytes wait for more input or for the timeout.
  bool HasPending() const { return state_ != State::kGround; }
  // The decoded events, oldest first; clears them.
  std::vector<KeyEvent> Take();
  // The same, appended to `events`: both buffers keep their room, so a
  // caller that takes after every read allocates nothing once warm.
  void TakeInto(std::vector<KeyEvent>& events);

 private:
  enum class State {
    kGround,
    kUtf8,          // inside a multi-byte UTF-8 character
    kEscape,        // after ESC
    kEscapeEscape,  // after ESC ESC: two Escapes, or Alt with a cursor key
    kCsi,           // after ESC [
    kSs3,           // after ESC O
    kMouse,         // the three raw bytes of an X10 mouse report
    kString,        // an OSC, DCS or APC string, up to its terminator
    kStringEscape,  // ESC inside such a string: the start of ST, or an end
  };

  // False when the byte ended the current state without being used; it is
  // then run again in the new one.
  bool Step(std::uint8_t byte);
  bool OnGround(std::uint8_t byte);
  bool OnUtf8(std::uint8_t byte);
  bool OnEscape(std::uint8_t byte);
  bool OnEscapeEscape(std::uint8_t byte);
  bool OnCsi(std::uint8_t byte);
  bool OnSs3(std::uint8_t byte);
  bool OnMouse(std::uint8_t byte);
  bool OnString(std::uint8_t byte);
  bool OnStringEscape(std::uint8_t byte);

  void StartUtf8(std::uint8_t lead);
  void FinishUtf8();
  void StartSequence(State state, std::uint8_t introducer, bool altPrefix = false);
  void CollectSequenceByte(std::uint8_t byte);
  void FinishSequence(char introducer, char finalByte);
  // What an unfinished state amounts to when nothing more comes.
  void ResolveUnfinished();
  void Emit(KeyPress press);
  void EmitStCtrlDelete();
  void EnterGround();

  InputEncoding encoding_;
  State state_ = State::kGround;
  // The byte after ESC that opened the current CSI, SS3 or string, and
  // whether nothing has come after it yet.
  std::uint8_t introducer_ = 0;
  bool introducerAlone_ = false;
  // Whether an Escape came before the sequence's own: Alt held with its key.
  bool altPrefix_ = false;
  // Parameter and intermediate bytes of the current CSI or SS3.
  std::string sequence_;
  bool sequenceTooLong_ = false;
  char32_t codePoint_ = 0;
  int utf8Length_ = 0;
  int utf8Missing_ = 0;
  static constexpr int kMouseReportBytes = 3;  // X10: button, column, row as raw bytes
  int mouseBytesMissing_ = 0;
  std::vector<KeyEvent> events_;
};

}  // namespace console
