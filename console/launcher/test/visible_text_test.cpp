// Outside text in an error line: well-formed UTF-8 stays as it is, and
// every byte of anything else (controls, malformed sequences) is escaped.
#include "visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

struct Case {
  const char* what;
  std::string text;
  std::string shown;
};

TEST(VisibleText, KeepsWellFormedUtf8AndEscapesEveryOtherByte) {
  const Case cases[] = {
      // Each class of Unicode's table of well-formed sequences, at its edges.
      {"ASCII", "door32.sys", "door32.sys"},
      {"two bytes", "\xc2\xa0\xc3\xa9\xdf\xbf", "\xc2\xa0\xc3\xa9\xdf\xbf"},
      {"E0 A0-BF", "\xe0\xa0\x80\xe0\xbf\xbf", "\xe0\xa0\x80\xe0\xbf\xbf"},
      {"E1-EC", "\xe1\x80\x80\xec\xbf\xbf", "\xe1\x80\x80\xec\xbf\xbf"},
      {"ED 80-9F, below the surrogates", "\xed\x9f\xbf", "\xed\x9f\xbf"},
      {"EE-EF", "\xee\x80\x80\xef\xbf\xbd", "\xee\x80\x80\xef\xbf\xbd"},
      {"F0 90-BF", "\xf0\x90\x80\x80\xf0\x9f\x98\x80", "\xf0\x90\x80\x80\xf0\x9f\x98\x80"},
      {"F1-F3", "\xf1\x80\x80\x80\xf3\xbf\xbf\xbf", "\xf1\x80\x80\x80\xf3\xbf\xbf\xbf"},
      {"F4 80-8F, up to U+10FFFF", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
      // Controls.
      {"C0 controls", "a\nb\r\t\x1b[2J", "a\\nb\\r\\t\\x1b[2J"},
      {"DEL", "\x7f", "\\x7f"},
      {"C1 controls", "\xc2\x80\xc2\x9b", "\\xc2\\x80\\xc2\\x9b"},
      // Malformed: every byte escaped, whatever follows goes on as usual.
      {"overlong LF", "\xe0\x80\x8a", "\\xe0\\x80\\x8a"},
      {"overlong two-byte slash", "\xc0\xaf\xc1\xbf", "\\xc0\\xaf\\xc1\\xbf"},
      {"overlong four-byte", "\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},
      {"high surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"low surrogate", "\xed\xbf\xbf", "\\xed\\xbf\\xbf"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"no such lead byte", "\xf5\x80\x80\x80\xff", "\\xf5\\x80\\x80\\x80\\xff"},
      {"lone continuation", "a\x80z", "a\\x80z"},
      {"cut short by ASCII", "\xe1\x80z", "\\xe1\\x80z"},
      {"cut short at the end", "name\xf0\x9f\x98", "name\\xf0\\x9f\\x98"},
      {"a good sequence after a bad one", "\xed\xa0\x80\xc3\xa9", "\\xed\\xa0\\x80\xc3\xa9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VisibleText(c.text), c.shown);
  }
}

// A long name of mixed bytes comes out whole, each part as it would alone.
TEST(VisibleText, ALongTextIsEscapedThroughout) {
  std::string text;
  std::string shown;
  for (int i = 0; i < 4096; ++i) {
    text += "\xc3\xa9\xe0\x80\x8a\n";
    shown += "\xc3\xa9\\xe0\\x80\\x8a\\n";
  }
  EXPECT_EQ(VisibleText(text), shown);
}

}  // namespace
}  // namespace console
