// What libtinfo says of the terminals the renderer must handle differently.
#include "terminfo.h"

#include <gtest/gtest.h>

namespace {

using console::Capabilities;

// The installed terminfo entries of the terminals the renderer must handle
// differently; ncurses-base and ncurses-term install them.
TEST(TerminfoTest, ReadsTheOptionalCapabilities) {
  struct Entry {
    const char* term;
    Capabilities want;
  };
  const Entry entries[] = {
      {"xterm-256color", {true, true, true, true, true}},
      {"xterm-direct", {true, true, true, true, true}},
      {"tmux-256color", {false, false, true, false, true}},
      {"screen", {false, false, true, false, true}},
      {"rxvt-unicode-256color", {true, true, true, false, true}},
      {"dumb", {}},
      // Hardcopy: the entry exists, and setupterm turns it down.
      {"dw", {}},
      {"lpr", {}},
      {"", {}},
      {"no-such-terminal", {}},
      {"../../etc/passwd", {}},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.term);
    Capabilities got = console::TerminfoCapabilities(entry.term);
    EXPECT_EQ(got.bce, entry.want.bce);
    EXPECT_EQ(got.ech, entry.want.ech);
    EXPECT_EQ(got.el, entry.want.el);
    EXPECT_EQ(got.rep, entry.want.rep);
    EXPECT_EQ(got.blink, entry.want.blink);
  }
}

}  // namespace
