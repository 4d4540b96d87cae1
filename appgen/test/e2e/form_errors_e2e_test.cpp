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

constexpr int kErrorStopStatus = 1;
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// File permissions do not hold for root, so a test that needs them runs
// appgen as nobody. Empty when that is not possible here.
std::vector<std::string> UnprivilegedAppgen() {
  if (::geteuid() != 0) return {AppgenPath()};
  if (::access(kSetpriv, X_OK) != 0) return {};
  return {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups", AppgenPath()};
}

void ExpectErrorStop(AppgenSession& session, const std::string& report) {
  auto& program = session.Program();
  ASSERT_TRUE(session.WaitForError()) << program.ScreenText();
  EXPECT_EQ(session.ErrorReport(), report) << program.ScreenText();
  EXPECT_EQ(program.WaitExit(), kErrorStopStatus);
  EXPECT_TRUE(TerminalRestored(program));
  EXPECT_EQ(session.ErrorReport(), report) << "the report stays on the screen";
}

struct OpenFailure {
  const char* name;
  bool needsPermissions;
  std::function<void(const TempDirectory&)> prepare;
  const char* report;
};

TEST(FormErrorsE2e, AFormThatCannotBeOpenedStopsTheRunWithItsErrorNumber) {
  const OpenFailure cases[] = {
      {"read-only form", true,
       [](const TempDirectory& d) {
         WriteFile(d / "qor-app.art", "kept");
         ::chmod((d / "qor-app.art").c_str(), 0444);
       },
       "Error 75 at pgm-ctr: 1"},
      {"directory without write permission", true, [](const TempDirectory&) {},
       "Error 75 at pgm-ctr: 1"},
      {"directory of the form's name", false,
       [](const TempDirectory& d) { std::filesystem::create_directory(d / "qor-app.art"); },
       "Error 75 at pgm-ctr: 1"},
  };
  for (const OpenFailure& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv =
        c.needsPermissions ? UnprivilegedAppgen() : std::vector<std::string>{};
    if (c.needsPermissions && argv.empty()) {
      std::cout << "skipped " << c.name << ": root without " << kSetpriv << "\n";
      continue;
    }
    TempDirectory directory;
    ::chmod(directory.Path().c_str(), 0755);  // readable by nobody, writable by its owner only
    c.prepare(directory);
    AppgenSession session(AppgenOptions(directory.Path(), argv));
    ASSERT_NO_FATAL_FAILURE(session.ReachTheMenu());
    session.Program().Type(kEnterKey);
    ExpectErrorStop(session, c.report);
    if (std::filesystem::is_regular_file(directory / "qor-app.art")) {
      EXPECT_EQ(ReadFile(directory / "qor-app.art"), "kept");
    }
  }
}

TEST(FormErrorsE2e, AFullDeviceStopsTheWriteWithError61) {
  TempDirectory directory;
  std::error_code failed;
  std::filesystem::create_symlink("/dev/full", directory / "qor-app.CUR", failed);
  if (failed || !std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  AppgenSession session(AppgenOptions(directory.Path()));
  ASSERT_NO_FATAL_FAILURE(session.ReachTheMenu());
  session.Program().Type(kDownKey);
  ASSERT_TRUE(session.WaitForHighlight(16));
  session.Program().Type(kEnterKey);
  ASSERT_TRUE(session.WaitForCursorAt(11, 50)) << session.Program().ScreenText();
  // Eight empty answers and the key between the two pages, typed ahead.
  session.Program().Type("\r\r\r\r \r\r\r\r");
  ExpectErrorStop(session, "Error 61 at pgm-ctr: 11");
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
  std::optional<int> pid = AppgenChildProcess();
  ASSERT_TRUE(pid.has_value());
  auto limit = static_cast<rlim_t>(LowestFreeDescriptor(*pid));
  rlimit lowered{limit, limit};
  ASSERT_EQ(::prlimit(*pid, RLIMIT_NOFILE, &lowered, nullptr), 0) << std::strerror(errno);
  session.Program().Type(kEnterKey);
  ExpectErrorStop(session, "Error 67 at pgm-ctr: 1");
}

}  // namespace
}  // namespace appgen::test
