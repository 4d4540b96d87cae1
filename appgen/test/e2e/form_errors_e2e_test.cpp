// Failing file operations through the real binary: the report, the exit
// status and the terminal given back.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "appgen_session.h"
#include "temp_directory.h"

namespace appgen::test {
namespace {

namespace fs = std::filesystem;

constexpr int kErrorStopStatus = 1;
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// File permissions do not hold for root, so a test that needs them runs
// appgen as nobody. Empty when that is not possible here.
std::vector<std::string> UnprivilegedAppgen() {
  if (::geteuid() != 0) return {AppgenPath()};
  if (::access(kSetpriv, X_OK) != 0) return {};
  return {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups", AppgenPath()};
}

void ExpectErrorStop(AppgenSession& session, const std::string& report,
                     std::chrono::milliseconds within = std::chrono::seconds(5)) {
  auto& program = session.Program();
  ASSERT_TRUE(session.WaitForError(within)) << program.ScreenText();
  EXPECT_EQ(session.ErrorReport(), report) << program.ScreenText();
  EXPECT_EQ(program.WaitExit(within), kErrorStopStatus);
  EXPECT_TRUE(TerminalRestored(program));
  EXPECT_EQ(session.ErrorReport(), report) << "the report stays on the screen";
}

// A whole Artist run with empty answers from the first field on.
void FinishEmptyArtistRun(AppgenSession& session) {
  auto& program = session.Program();
  ASSERT_TRUE(session.WaitForCursorAt(11, 50)) << program.ScreenText();
  program.Type(ArtistAnswerKeys({}) + kClosingKeys);
  EXPECT_EQ(program.WaitExit(), 0) << program.ScreenText();
  EXPECT_TRUE(TerminalRestored(program));
}

// Something at the form's name, or a form or directory that cannot be
// written; a row with no report is written as a form.
struct AtTheName {
  const char* name;
  bool needsPermissions;
  std::function<void(const TempDirectory&)> prepare;
  const char* report;  // nullptr: the run writes the form
  // What must hold afterwards beside the report or the form.
  std::function<void(const TempDirectory&)> check;
  std::chrono::milliseconds within = std::chrono::seconds(5);
};

TEST(FormErrorsE2e, AFormThatCannotBeOpenedStopsTheRunAndNothingIsWrittenThroughIt) {
  const fs::path form = "qor-app.art";
  auto nothing = [](const TempDirectory&) {};
  const AtTheName cases[] = {
      {"read-only form", true,
       [&](const TempDirectory& d) {
         WriteFile(d / form, "kept");
         ::chmod((d / form).c_str(), 0444);
       },
       "Error 75 at pgm-ctr: 1",
       [&](const TempDirectory& d) { EXPECT_EQ(ReadFile(d / form), "kept"); }},
      // Read-only for root too: no write bit for anyone, as the PC's
      // read-only attribute; its hard-linked twin is left alone with it.
      {"read-only form, whoever runs it", false,
       [&](const TempDirectory& d) {
         WriteFile(d / form, "kept");
         fs::create_hard_link(d / form, d / "twin.txt");
         ::chmod((d / form).c_str(), 0444);
       },
       "Error 75 at pgm-ctr: 1",
       [&](const TempDirectory& d) {
         EXPECT_EQ(ReadFile(d / form), "kept");
         EXPECT_EQ(ReadFile(d / "twin.txt"), "kept");
       }},
      {"directory without write permission", true, nothing, "Error 75 at pgm-ctr: 1",
       [&](const TempDirectory& d) { EXPECT_FALSE(fs::exists(d / form)); }},
      {"directory of the form's name", false,
       [&](const TempDirectory& d) { fs::create_directory(d / form); }, "Error 75 at pgm-ctr: 1",
       [&](const TempDirectory& d) { EXPECT_TRUE(fs::is_empty(d / form)); }},
      {"symbolic link to a file", false,
       [&](const TempDirectory& d) {
         WriteFile(d / "victim.txt", "victim");
         fs::create_symlink("victim.txt", d / form);
       },
       "Error 75 at pgm-ctr: 1",
       [&](const TempDirectory& d) { EXPECT_EQ(ReadFile(d / "victim.txt"), "victim"); }},
      {"dangling symbolic link", false,
       [&](const TempDirectory& d) {
         fs::create_directory(d / "elsewhere");
         fs::create_symlink("elsewhere/planted", d / form);
       },
       "Error 75 at pgm-ctr: 1",
       [&](const TempDirectory& d) { EXPECT_TRUE(fs::is_empty(d / "elsewhere")); }},
      {"symbolic link to /dev/full", false,
       [&](const TempDirectory& d) { fs::create_symlink("/dev/full", d / form); },
       "Error 75 at pgm-ctr: 1", nothing},
      {"FIFO", false,
       [&](const TempDirectory& d) { ASSERT_EQ(::mkfifo((d / form).c_str(), 0600), 0); },
       "Error 75 at pgm-ctr: 1",
       [&](const TempDirectory& d) { EXPECT_TRUE(fs::is_fifo(d / form)); },
       std::chrono::seconds(1)},
      {"hard link", false,
       [&](const TempDirectory& d) {
         WriteFile(d / "other.txt", "earlier");
         fs::create_hard_link(d / "other.txt", d / form);
       },
       nullptr,
       [&](const TempDirectory& d) { EXPECT_EQ(ReadFile(d / "other.txt"), ArtistForm({})); }},
  };
  for (const AtTheName& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv =
        c.needsPermissions ? UnprivilegedAppgen() : std::vector<std::string>{};
    if (c.needsPermissions && argv.empty()) {
      std::cout << "skipped " << c.name << ": root without " << kSetpriv << "\n";
      continue;
    }
    TempDirectory directory;
    ::chmod(directory.Path().c_str(), 0755);  // readable by nobody, writable by its owner only
    ASSERT_NO_FATAL_FAILURE(c.prepare(directory));
    AppgenSession session(AppgenOptions(directory.Path(), argv));
    ASSERT_NO_FATAL_FAILURE(session.ReachTheMenu());
    session.Program().Type(kEnterKey);
    if (c.report != nullptr) {
      ExpectErrorStop(session, c.report, c.within);
    } else {
      FinishEmptyArtistRun(session);
    }
    c.check(directory);
  }
}

// Two terminals in one directory, both choosing Artist: the first run holds
// the form, the second gets error 75 and leaves it alone.
TEST(FormErrorsE2e, ASecondRunOfTheSameKindGetsError75AndTheFirstWritesItsWholeForm) {
  TempDirectory directory;
  AppgenSession first(AppgenOptions(directory.Path()));
  ASSERT_NO_FATAL_FAILURE(first.ReachTheFirstArtistField());

  AppgenSession second(AppgenOptions(directory.Path()));
  ASSERT_NO_FATAL_FAILURE(second.ReachTheMenu());
  second.Program().Type(kEnterKey);
  ExpectErrorStop(second, "Error 75 at pgm-ctr: 1");

  std::vector<std::string> answers;
  for (int n = 1; n <= 11; ++n) answers.push_back("a long answer number " + std::to_string(n));
  first.Program().Type(ArtistAnswerKeys(answers) + kClosingKeys);
  EXPECT_EQ(first.Program().WaitExit(), 0) << first.Program().ScreenText();
  EXPECT_EQ(ReadFile(directory / "qor-app.art"), ArtistForm(answers));
}

// A file-size limit is a full disk: error 61 at the write that meets it,
// with what fitted left in the form, instead of death by SIGXFSZ.
TEST(FormErrorsE2e, AFileSizeLimitStopsTheWriteWithError61) {
  const struct {
    rlim_t limit;
    const char* report;
  } cases[] = {
      {0, "Error 61 at pgm-ctr: 11"},
      // The five header lines take 98 bytes; the first answer line meets the limit.
      {100, "Error 61 at pgm-ctr: 16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    TempDirectory directory;
    AppgenSession session(AppgenOptions(directory.Path()));
    ASSERT_NO_FATAL_FAILURE(session.ReachTheMenu());
    rlimit lowered{c.limit, c.limit};
    ASSERT_EQ(::prlimit(session.Program().ProcessId(), RLIMIT_FSIZE, &lowered, nullptr), 0)
        << std::strerror(errno);
    session.Program().Type(kEnterKey);
    ASSERT_TRUE(session.WaitForCursorAt(11, 50)) << session.Program().ScreenText();
    session.Program().Type(ArtistAnswerKeys({}));
    ExpectErrorStop(session, c.report);
    EXPECT_EQ(session.Program().TerminatingSignal(), 0);
    EXPECT_EQ(fs::file_size(directory / "qor-app.art"), c.limit);
  }
}

TEST(FormErrorsE2e, ARemovedCurrentDirectoryGivesError76) {
  TempDirectory directory;
  std::filesystem::path gone = directory / "gone";
  std::filesystem::create_directory(gone);
  AppgenSession session(AppgenOptions(gone));
  ASSERT_NO_FATAL_FAILURE(session.ReachTheMenu());
  std::filesystem::remove(gone);
  session.Program().Type(kEnterKey);
  ExpectErrorStop(session, "Error 76 at pgm-ctr: 1");
}

// The limit is lowered once the program runs, to its lowest free
// descriptor: whatever the terminal (or a sanitizer's runtime) opened at
// start stays open, and the form finds no descriptor left.
TEST(FormErrorsE2e, TooManyOpenFilesGivesError67) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers' type checks probe memory through a pipe, so a sanitized "
                  "appgen reports a false fault once it has no descriptor left";
#endif
  TempDirectory directory;
  AppgenSession session(AppgenOptions(directory.Path()));
  ASSERT_NO_FATAL_FAILURE(session.ReachTheMenu());
  int pid = session.Program().ProcessId();
  auto limit = static_cast<rlim_t>(LowestFreeDescriptor(pid));
  rlimit lowered{limit, limit};
  ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &lowered, nullptr), 0) << std::strerror(errno);
  session.Program().Type(kEnterKey);
  ExpectErrorStop(session, "Error 67 at pgm-ctr: 1");
}

}  // namespace
}  // namespace appgen::test
