#include "key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace console {

static void PrintTo(const KeyEvent& event, std::ostream* out) {
  if (event.kind == KeyEvent::Kind::kBreak) {
    *out << "Break";
  } else {
    *out << "Press{" << int{event.press.character} << ", 0x" << std::hex << int{event.press.scan}
         << std::dec << "}";
  }
}

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kTimeout = KeyDecoder::kEscapeTimeout;
constexpr milliseconds kJustBelowTimeout = kTimeout - milliseconds{1};

KeyEvent Press(std::uint8_t character, std::uint8_t scanCode) {
  return {KeyEvent::Kind::kPress, {character, scanCode}};
}
KeyEvent Key(std::uint8_t scanCode) { return Press(ascii::kNul, scanCode); }
// The nth function key, plain or in one of the enhanced keyboard's runs.
KeyEvent FunctionKey(int n, std::uint8_t first = scan::kF1) {
  return Key(static_cast<std::uint8_t>(first + n - 1));
}
const KeyEvent kBreak{KeyEvent::Kind::kBreak, {}};
const KeyEvent kEscapeKey = Press(ascii::kEscape, scan::kEscape);
const KeyEvent kTypedA = Press('a', 0x1E);
const KeyEvent kTypedX = Press('x', 0x2D);

struct DecodeCase {
  std::string input;
  std::vector<KeyEvent> expected;
};

std::string Escaped(std::string_view bytes) {
  std::string shown;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte <= 0x7E) {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    }
  }
  return shown;
}

// All bytes in one Feed, then the timeout passes.
std::vector<KeyEvent> DecodeWhole(std::string_view input,
                                  InputEncoding encoding = InputEncoding::kUtf8) {
  KeyDecoder decoder(encoding);
  decoder.Feed(input);
  decoder.Tick(kTimeout);
  return decoder.Take();
}

// One Feed per byte with a pause just short of the timeout after each,
// the events taken into one vector as they come: neither the split, the
// pauses nor the way of taking may change the outcome.
std::vector<KeyEvent> DecodeByteByByte(std::string_view input,
                                       InputEncoding encoding = InputEncoding::kUtf8) {
  KeyDecoder decoder(encoding);
  std::vector<KeyEvent> events;
  for (char byte : input) {
    decoder.Feed(std::string_view(&byte, 1));
    decoder.Tick(kJustBelowTimeout);
    decoder.TakeInto(events);
  }
  decoder.Tick(kTimeout);
  decoder.TakeInto(events);
  return events;
}

void ExpectDecodes(const std::vector<DecodeCase>& cases,
                   InputEncoding encoding = InputEncoding::kUtf8) {
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE("input " + Escaped(c.input));
    EXPECT_EQ(DecodeWhole(c.input, encoding), c.expected) << "fed whole";
    EXPECT_EQ(DecodeByteByByte(c.input, encoding), c.expected) << "fed byte by byte";
  }
}

TEST(KeyDecoderTyping, KeysGiveTheirCharacterAndUsLayoutScanCode) {
  ExpectDecodes({
      {"a", {kTypedA}},
      {"A", {Press('A', 0x1E)}},
      {"z", {Press('z', 0x2C)}},
      {"1", {Press('1', 0x02)}},
      {"!", {Press('!', 0x02)}},
      {"0", {Press('0', 0x0B)}},
      {"=", {Press('=', 0x0D)}},
      {" ", {Press(' ', 0x39)}},
      {"/", {Press('/', 0x35)}},
      {"`", {Press('`', 0x29)}},
      {"\\", {Press('\\', 0x2B)}},
      {"\r", {Press(ascii::kEnter, scan::kEnter)}},
      {"\n", {Press(ascii::kLineFeed, scan::kEnter)}},
      {"\x7f", {Press(ascii::kBackspace, scan::kBackspace)}},
      {"\b", {Press(ascii::kBackspace, scan::kBackspace)}},
      {"\t", {Press(ascii::kTab, scan::kTab)}},
      {"\x01", {Press(1, 0x1E)}},           // Ctrl-A
      {"\x04", {Press(4, 0x20)}},           // Ctrl-D
      {"\x06", {Press(6, 0x21)}},           // Ctrl-F
      {"\x11", {Press(17, 0x10)}},          // Ctrl-Q
      {"\x13", {Press(19, 0x1F)}},          // Ctrl-S
      {"\x1a", {Press(26, 0x2C)}},          // Ctrl-Z
      {std::string(1, '\0'), {Key(0x03)}},  // Ctrl-@, the PC's Ctrl-2
      {"\x03", {kBreak}},
      {"a\x03z", {kTypedA, kBreak, Press('z', 0x2C)}},
  });
}

TEST(KeyDecoderTyping, EveryPrintableCharacterSharesItsKeyWithItsShiftedTwin) {
  const std::string plain = "1234567890-=qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./";
  const std::string shifted = "!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"~|ZXCVBNM<>?";
  ASSERT_EQ(plain.size(), shifted.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE((std::string{plain[i], ' ', shifted[i]}));
    auto lower = DecodeWhole(std::string(1, plain[i]));
    auto upper = DecodeWhole(std::string(1, shifted[i]));
    ASSERT_EQ(lower.size(), 1u);
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(lower[0].press.character, static_cast<std::uint8_t>(plain[i]));
    EXPECT_EQ(upper[0].press.character, static_cast<std::uint8_t>(shifted[i]));
    EXPECT_NE(lower[0].press.scan, 0);
    EXPECT_EQ(lower[0].press.scan, upper[0].press.scan);
  }
}

TEST(KeyDecoderSequences, CursorEditingAndFunctionKeysInEveryVariant) {
  ExpectDecodes({
      {"\x1b[A", {Key(scan::kUp)}},
      {"\x1bOA", {Key(scan::kUp)}},
      {"\x1b[B", {Key(scan::kDown)}},
      {"\x1bOB", {Key(scan::kDown)}},
      {"\x1b[D", {Key(scan::kLeft)}},
      {"\x1bOD", {Key(scan::kLeft)}},
      {"\x1b[C", {Key(scan::kRight)}},
      {"\x1b[H", {Key(scan::kHome)}},
      {"\x1bOH", {Key(scan::kHome)}},
      {"\x1b[1~", {Key(scan::kHome)}},
      {"\x1b[7~", {Key(scan::kHome)}},
      {"\x1b[F", {Key(scan::kEnd)}},
      {"\x1bOF", {Key(scan::kEnd)}},
      {"\x1b[4~", {Key(scan::kEnd)}},
      {"\x1b[8~", {Key(scan::kEnd)}},
      {"\x1b[5~", {Key(scan::kPageUp)}},
      {"\x1b[6~", {Key(scan::kPageDown)}},
      {"\x1b[2~", {Key(scan::kInsert)}},
      {"\x1b[4h", {Key(scan::kInsert)}},  // st
      {"\x1b[3~", {Key(scan::kDelete)}},
      {"\x1b[P", {Key(scan::kDelete)}},  // st
      {"\x1b[Z", {Key(scan::kTab)}},
      {"\x1bOP", {FunctionKey(1)}},
      {"\x1b[11~", {FunctionKey(1)}},
      {"\x1b[[A", {FunctionKey(1)}},
      {"\x1bOQ", {FunctionKey(2)}},
      {"\x1b[[B", {FunctionKey(2)}},
      {"\x1bOR", {FunctionKey(3)}},
      {"\x1b[13~", {FunctionKey(3)}},
      {"\x1bOS", {FunctionKey(4)}},
      {"\x1b[15~", {FunctionKey(5)}},
      {"\x1b[[E", {FunctionKey(5)}},
      {"\x1b[17~", {FunctionKey(6)}},
      {"\x1b[18~", {FunctionKey(7)}},
      {"\x1b[19~", {FunctionKey(8)}},
      {"\x1b[20~", {FunctionKey(9)}},
      {"\x1b[21~", {FunctionKey(10)}},
      {"\x1b[23~", {Key(scan::kF11)}},
      {"\x1b[24~", {Key(scan::kF12)}},
      {"\x1b[A\x1b[B", {Key(scan::kUp), Key(scan::kDown)}},
      {"\x1bOPa", {FunctionKey(1), kTypedA}},
  });
}

// Each terminal's way of sending a key with Shift, Ctrl or Alt, and what
// the PC's enhanced keyboard gives for it. tmux passes xterm's forms on.
TEST(KeyDecoderSequences, ModifiedKeysGiveTheEnhancedKeyboardCodes) {
  ExpectDecodes({
      // xterm, VTE, kitty, tmux: CSI 1;m X and CSI n;m ~, m = 1 + Shift 1, Alt 2, Ctrl 4
      {"\x1b[1;5A", {Key(scan::kCtrlUp)}},
      {"\x1b[1;5B", {Key(scan::kCtrlDown)}},
      {"\x1b[1;5D", {Key(scan::kCtrlLeft)}},
      {"\x1b[1;5C", {Key(scan::kCtrlRight)}},
      {"\x1b[1;5H", {Key(scan::kCtrlHome)}},
      {"\x1b[1;5F", {Key(scan::kCtrlEnd)}},
      {"\x1b[5;5~", {Key(scan::kCtrlPageUp)}},
      {"\x1b[6;5~", {Key(scan::kCtrlPageDown)}},
      {"\x1b[2;5~", {Key(scan::kCtrlInsert)}},
      {"\x1b[3;5~", {Key(scan::kCtrlDelete)}},
      {"\x1b[1;3A", {Key(scan::kAltUp)}},
      {"\x1b[1;3B", {Key(scan::kAltDown)}},
      {"\x1b[1;3D", {Key(scan::kAltLeft)}},
      {"\x1b[1;3C", {Key(scan::kAltRight)}},
      {"\x1b[1;3H", {Key(scan::kAltHome)}},
      {"\x1b[1;3F", {Key(scan::kAltEnd)}},
      {"\x1b[5;3~", {Key(scan::kAltPageUp)}},
      {"\x1b[6;3~", {Key(scan::kAltPageDown)}},
      {"\x1b[2;3~", {Key(scan::kAltInsert)}},
      {"\x1b[3;3~", {Key(scan::kAltDelete)}},
      {"\x1b[1;2A", {Key(scan::kUp)}},  // Shift leaves the cursor keys plain
      {"\x1b[1;2B", {Key(scan::kDown)}},
      {"\x1b[1;2H", {Key(scan::kHome)}},
      {"\x1b[3;2~", {Key(scan::kDelete)}},
      {"\x1b[1;6C", {Key(scan::kCtrlRight)}},  // Ctrl+Shift: Ctrl wins
      {"\x1b[1;7B", {Key(scan::kAltDown)}},    // Ctrl+Alt: Alt wins
      {"\x1b[1;2P", {FunctionKey(1, scan::kShiftF1)}},
      {"\x1b[1;5P", {FunctionKey(1, scan::kCtrlF1)}},
      {"\x1b[1;3P", {FunctionKey(1, scan::kAltF1)}},
      {"\x1b[1;5Q", {FunctionKey(2, scan::kCtrlF1)}},
      {"\x1b[13;5~", {FunctionKey(3, scan::kCtrlF1)}},  // kitty's F3
      {"\x1b[1;5S", {FunctionKey(4, scan::kCtrlF1)}},
      {"\x1b[15;2~", {FunctionKey(5, scan::kShiftF1)}},
      {"\x1b[21;3~", {FunctionKey(10, scan::kAltF1)}},
      {"\x1b[23;2~", {Key(scan::kShiftF11)}},
      {"\x1b[24;2~", {Key(scan::kShiftF12)}},
      {"\x1b[23;5~", {Key(scan::kCtrlF11)}},
      {"\x1b[24;5~", {Key(scan::kCtrlF12)}},
      {"\x1b[23;3~", {Key(scan::kAltF11)}},
      {"\x1b[24;3~", {Key(scan::kAltF12)}},
      // older xterm, Konsole: SS3 m X
      {"\x1bO5A", {Key(scan::kCtrlUp)}},
      {"\x1bO2P", {FunctionKey(1, scan::kShiftF1)}},
      // rxvt: Shift and Ctrl arrows by case, CSI n $ / ^ / @, Shift+F3-F10 as F13-F20
      {"\x1b[a", {Key(scan::kUp)}},
      {"\x1b[b", {Key(scan::kDown)}},
      {"\x1bOa", {Key(scan::kCtrlUp)}},
      {"\x1bOb", {Key(scan::kCtrlDown)}},
      {"\x1bOc", {Key(scan::kCtrlRight)}},
      {"\x1bOd", {Key(scan::kCtrlLeft)}},
      {"\x1b[7$", {Key(scan::kHome)}},
      {"\x1b[2$", {Key(scan::kInsert)}},
      {"\x1b[7^", {Key(scan::kCtrlHome)}},
      {"\x1b[7@", {Key(scan::kCtrlHome)}},
      {"\x1b[8^", {Key(scan::kCtrlEnd)}},
      {"\x1b[3^", {Key(scan::kCtrlDelete)}},
      {"\x1b[11^", {FunctionKey(1, scan::kCtrlF1)}},
      {"\x1b[25~", {FunctionKey(3, scan::kShiftF1)}},
      {"\x1b[34~", {FunctionKey(10, scan::kShiftF1)}},
      {"\x1b[23$", {Key(scan::kShiftF11)}},
      {"\x1b[24^", {Key(scan::kCtrlF12)}},
      {"\x1b[25^", {FunctionKey(3, scan::kCtrlF1)}},  // Ctrl+Shift+F3
      // st with the keypad in numeric mode
      {"\x1b[4l", {Key(scan::kInsert)}},
      {"\x1b[L", {Key(scan::kCtrlInsert)}},
      {"\x1b[2K", {Key(scan::kDelete)}},
      {"\x1b[2J", {Key(scan::kHome)}},
      {"\x1b[J", {Key(scan::kCtrlEnd)}},
      {"\x1b[K", {Key(scan::kEnd)}},
      // Alt as an Escape prefix (rxvt, tmux, the Linux console ...)
      {"\x1b\x1b[A", {Key(scan::kAltUp)}},
      {"\x1b\x1bOB", {Key(scan::kAltDown)}},
      {"\x1b\x1bOa", {Key(scan::kAltUp)}},
      {"\x1b\x1b[7~", {Key(scan::kAltHome)}},
      {"\x1b\x1b[3~", {Key(scan::kAltDelete)}},
      {"\x1b\x1b[11~", {FunctionKey(1, scan::kAltF1)}},
      {"\x1b\x1b[[A", {FunctionKey(1, scan::kAltF1)}},
      {"\x1b\x1b[1;5A", {Key(scan::kAltUp)}},
      // keys without enhanced codes stay plain
      {"\x1bO5p", {Press('0', scan::kInsert)}},
      {"\x1b\x1b[Z", {Key(scan::kTab)}},
  });
}

TEST(KeyDecoderSequences, ApplicationKeypadGivesDigitsWithKeypadScanCodes) {
  ExpectDecodes({
      {"\x1bOp", {Press('0', scan::kInsert)}},
      {"\x1bOq", {Press('1', scan::kEnd)}},
      {"\x1bOu", {Press('5', scan::kKeypadCentre)}},
      {"\x1bOy", {Press('9', scan::kPageUp)}},
      {"\x1bOn", {Press('.', scan::kDelete)}},
      {"\x1bOM", {Press(13, scan::kEnter)}},
      {"\x1bOk", {Press('+', scan::kKeypadPlus)}},
      {"\x1bOm", {Press('-', scan::kKeypadMinus)}},
      {"\x1bOj", {Press('*', scan::kKeypadMultiply)}},
      {"\x1bOo", {Press('/', 0x35)}},
  });
}

TEST(KeyDecoderEscape, AltKeysAndEscapesFollowedByOtherInput) {
  ExpectDecodes({
      {"\x1b"
       "a",
       {Key(0x1E)}},
      {"\x1b"
       "A",
       {Key(0x1E)}},
      {"\x1b"
       " ",
       {Key(0x39)}},
      {"\x1b\x7f", {Key(scan::kBackspace)}},
      {"\x1b"
       "1",
       {Key(0x78)}},  // the PC's Alt+top-row codes
      {"\x1b"
       "!",
       {Key(0x78)}},
      {"\x1b"
       "0",
       {Key(0x81)}},
      {"\x1b"
       "=",
       {Key(0x83)}},
      {"\x1b\x1b", {kEscapeKey, kEscapeKey}},
      {"\x1b\x1b"
       "a",
       {kEscapeKey, Key(0x1E)}},
      {"\x1b\x1b[B", {Key(scan::kAltDown)}},  // Escape then Down, or Alt+Down
      {"\x1b\x03", {kEscapeKey, kBreak}},
      {"\x1b\xc3\xa9", {kEscapeKey, Press(0x82, 0)}},
      {"\x1b[\x01", {Key(0x1A), Press(1, 0x1E)}},  // Alt+[ then Ctrl-A
  });
}

// Input still open when the timeout passes: what it turns into then, and
// that nothing of it lingers to spoil the next key.
TEST(KeyDecoderEscape, UnfinishedInputResolvesAtTheTimeoutAndNotBefore) {
  const DecodeCase cases[] = {
      {"\x1b", {kEscapeKey}},
      {"\x1b[", {Key(0x1A)}},                  // Alt+[
      {"\x1bO", {Key(0x18)}},                  // Alt+O
      {"\x1b]", {Key(0x1B)}},                  // Alt+]
      {"\x1bP", {Key(0x19)}},                  // Alt+P
      {"\x1b\x1b[", {kEscapeKey, Key(0x1A)}},  // Escape, then Alt+[
      {"\x1b[M", {Key(scan::kCtrlDelete)}},    // st's Ctrl+Delete, or a mouse report
      {"\x1b[1;5", {}},
      {"\x1b[[", {}},
      {"\x1bO5", {}},
      {"\x1b]0;title", {}},
      {"\x1b[M!", {}},
      {"\xe2\x96", {}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE("input " + Escaped(c.input));
    KeyDecoder decoder;
    decoder.Feed(c.input);
    decoder.Tick(kJustBelowTimeout);
    EXPECT_TRUE(decoder.Take().empty());
    EXPECT_TRUE(decoder.HasPending());
    decoder.Tick(kTimeout);
    EXPECT_EQ(decoder.Take(), c.expected);
    EXPECT_FALSE(decoder.HasPending());
    decoder.Feed("x");
    EXPECT_EQ(decoder.Take(), std::vector<KeyEvent>{kTypedX});
  }
}

// Escape typed just before a key is Alt held with it, as a terminal that
// prefixes Escape for Alt sends it; once the timeout has passed it is the
// Escape key of its own.
TEST(KeyDecoderEscape, EscapeThenDownIsAltDownOnlyWithinTheTimeout) {
  struct Case {
    milliseconds pause;
    std::vector<KeyEvent> expected;
  };
  const Case cases[] = {
      {kJustBelowTimeout, {Key(scan::kAltDown)}},
      {kTimeout, {kEscapeKey, Key(scan::kDown)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pause " + std::to_string(c.pause.count()) + " ms");
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    decoder.Tick(c.pause);
    decoder.Feed("\x1b[B");
    decoder.Tick(kTimeout);
    EXPECT_EQ(decoder.Take(), c.expected);
  }
}

TEST(KeyDecoderDropping, RepliesReportsAndUnknownSequencesNeverType) {
  const std::string dropped[] = {
      "\x1b[I",                            // focus in
      "\x1b[O",                            // focus out
      "\x1b[<0;12;5M",                     // SGR mouse press
      "\x1b[<0;12;5m",                     // SGR mouse release
      "\x1b[32;12;5M",                     // urxvt mouse
      "\x1b[M !#",                         // X10 mouse, raw bytes
      "\x1b[M\xe0\xff\xff",                // X10 mouse far right
      "\x1b[12;40R",                       // cursor position report
      "\x1b[1;2R",                         // ... that looks like Shift+F3
      "\x1b[?62;22c",                      // device attributes
      "\x1b[>41;354;0c",                   // secondary device attributes
      "\x1b[?2004;2$y",                    // mode report
      "\x1b[8;25;80t",                     // window size report
      "\x1b]11;rgb:0000/0000/0000\x07",    // colour reply, BEL-ended
      "\x1b]11;rgb:ffff/ffff/ffff\x1b\\",  // colour reply, ST-ended
      "\x1bP1$r0m\x1b\\",                  // DCS status reply
      "\x1b_Gi=1;OK\x1b\\",                // APC graphics reply
      "\x1b[99~",                          // keys nobody here knows
      "\x1b[15;5;1~",
      "\x1b[97;5u",
      "\x1b[1:5A",
      "\x1b[[Z",
      "\x1bOz",
      "\x1b[" + std::string(10000, '1') + "A",  // long enough to be cut off
      "\x1b]0;" + std::string(100000, 'a') + "\x07",
  };
  for (const std::string& garbage : dropped) {
    std::string input = garbage + "x";
    SCOPED_TRACE("input " + Escaped(input.substr(0, 40)));
    EXPECT_EQ(DecodeWhole(input), std::vector<KeyEvent>{kTypedX});
    EXPECT_EQ(DecodeByteByByte(input), std::vector<KeyEvent>{kTypedX});
  }
}

TEST(KeyDecoderDropping, PastedTextBetweenMarkersIsTyped) {
  ExpectDecodes({{"\x1b[200~ax\x1b[201~", {kTypedA, kTypedX}}});
}

// A byte that cannot continue a sequence ends it: the part seen so far
// goes and the byte counts on its own, so a lost byte costs one key.
TEST(KeyDecoderDropping, SequencesCutShortDropOnlyTheirOwnBytes) {
  ExpectDecodes({
      {"\x1b[1;5\x01", {Press(1, 0x1E)}},
      {"\x1b[1;5\x1b[A", {Key(scan::kUp)}},
      {"\x1bO5\x1bOA", {Key(scan::kUp)}},
      {"\x1b[M!\x1b[A", {Key(scan::kUp)}},
      {"\x1b]0;title\x1b[A", {Key(scan::kUp)}},
      {"\x1b[1;5\xc3\xa9", {Press(0x82, 0)}},
  });
}

TEST(KeyDecoderUtf8, CharactersBecomeCodePage437WithScanCodeZero) {
  ExpectDecodes({
      {"\xc3\xa9", {Press(0x82, 0)}},      // é
      {"\xc3\xbc", {Press(0x81, 0)}},      // ü
      {"\xe2\x96\x91", {Press(0xB0, 0)}},  // ░
      {"a\xe2\x98\xba\xe2\x99\xaa\xe2\x86\x90\xe2\x8c\x82x",
       {kTypedA, kTypedX}},                // ☺♪←⌂ are no keys
      {"\xe2\x88\x99", {Press(0xF9, 0)}},  // ∙
      {"a\xe2\x82\xac"
       "x",
       {kTypedA, kTypedX}},  // € has no code page 437 form
      {"a\xf0\x9f\x98\x80"
       "x",
       {kTypedA, kTypedX}},  // nor has an emoji
  });
}

TEST(KeyDecoderUtf8, MalformedBytesAreDroppedAndTheNextKeyStillCounts) {
  ExpectDecodes({
      {"\x80x", {kTypedX}},  // stray continuation
      {"\xff"
       "x",
       {kTypedX}},                       // never valid
      {"\xc3x", {kTypedX}},              // character cut off
      {"\xc1\x81x", {kTypedX}},          // overlong 'A'
      {"\xe0\x80\xa1x", {kTypedX}},      // overlong '!'
      {"\xed\xa0\x80x", {kTypedX}},      // surrogate
      {"\xf4\x90\x80\x80x", {kTypedX}},  // past U+10FFFF
      {"\xc2\x9bx", {kTypedX}},          // C1 control, no glyph
      {"\xe2\x96\x1b[A", {Key(scan::kUp)}},
  });
}

// BBS terminals send code page 437 itself: every byte beyond ASCII is its
// character, and the sequences stay as they are.
TEST(KeyDecoderCp437, HighBytesAreTheirOwnCharactersWithScanCodeZero) {
  ExpectDecodes(
      {
          {"\x82", {Press(0x82, 0)}},  // é
          {"\x80\xb0\xdb\xff", {Press(0x80, 0), Press(0xB0, 0), Press(0xDB, 0), Press(0xFF, 0)}},
          {"\xc3\xa9", {Press(0xC3, 0), Press(0xA9, 0)}},  // UTF-8's é is ├⌐ here
          {"\x9b"
           "A",
           {Press(0x9B, 0), Press('A', 0x1E)}},  // ¢, not an 8-bit CSI
          {"a\x1b[Ax", {kTypedA, Key(scan::kUp), kTypedX}},
          {"\x1b\x82", {kEscapeKey, Press(0x82, 0)}},
          {"\x1b[1;5\xe1", {Press(0xE1, 0)}},  // ß cuts the sequence short
          {"\x1b[M\xe0\xff\xff"
           "x",
           {kTypedX}},  // a mouse report's raw bytes are no characters
      },
      InputEncoding::kCp437);
}

}  // namespace
}  // namespace console
