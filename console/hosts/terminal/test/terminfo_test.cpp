// What terminfo says of the terminals the renderer must handle differently,
// and that the entry read directly says what libtinfo says.
#include "terminfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "scratch_directory.h"

namespace {

using console::Capabilities;

void ExpectSame(const Capabilities& got, const Capabilities& want) {
  EXPECT_EQ(got.bce, want.bce);
  EXPECT_EQ(got.ech, want.ech);
  EXPECT_EQ(got.el, want.el);
  EXPECT_EQ(got.rep, want.rep);
  EXPECT_EQ(got.blink, want.blink);
}

// An environment variable set (or unset) for one test, put back after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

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
    ExpectSame(console::TerminfoCapabilities(entry.term), entry.want);
  }
}

// Every entry installed, in both layouts of the numbers (xterm-direct's
// are 32-bit), read directly, against libtinfo's set-up of it.
TEST(TerminfoTest, EveryInstalledEntryReadsAsLibtinfoReadsIt) {
  ScopedVariable terminfo("TERMINFO", std::nullopt);
  int compared = 0;
  for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code error;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder, error)) {
      if (!file.is_regular_file()) continue;
      std::string term = file.path().filename().string();
      SCOPED_TRACE(file.path().string());
      ExpectSame(console::TerminfoCapabilities(term), console::LibraryCapabilities(term));
      ++compared;
    }
  }
  EXPECT_GT(compared, 0) << "no terminfo entries installed";
}

// Entries of our own, compiled by tic into $TERMINFO, which is searched
// first; among them one that cancels what it takes from another, and a
// $TERMINFO that is a file, not a folder, which libtinfo is left to read.
TEST(TerminfoTest, OwnEntriesInTerminfoFolder) {
  testing_support::ScratchDirectory folder;
  std::filesystem::path source = folder.Path() / "entries.src";
  std::ofstream(source) << "qor-plain|a terminal with everything,\n"
                           "\tbce, blink=\\E[5m, ech=\\E[%p1%dX, el=\\E[K, rep=%p1%c\\E[%p2%{1}%-%db,\n"
                           "qor-cancelled|everything cancelled,\n"
                           "\tbce@, blink@, ech@, el@, rep@, use=qor-plain,\n"
                           "xterm-256color|an xterm without the optional ones,\n"
                           "\tel=\\E[K,\n";
  std::string compile = "tic -o '" + folder.Path().string() + "' '" + source.string() + "' 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0);
  struct Case {
    const char* terminfo;
    const char* term;
    Capabilities want;
  };
  std::string own = folder.Path().string();
  std::string notAFolder = source.string();
  const Case cases[] = {
      {own.c_str(), "qor-plain", {true, true, true, true, true}},
      {own.c_str(), "qor-cancelled", {}},
      {own.c_str(), "xterm-256color", {false, false, true, false, false}},
      // Not in $TERMINFO: found in the system's folders.
      {own.c_str(), "xterm-direct", {true, true, true, true, true}},
      {notAFolder.c_str(), "xterm-256color", {true, true, true, true, true}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.terminfo) + " " + test.term);
    ScopedVariable terminfo("TERMINFO", test.terminfo);
    ExpectSame(console::TerminfoCapabilities(test.term), test.want);
    ExpectSame(console::LibraryCapabilities(test.term), test.want);
  }
}

}  // namespace
