// The committed gallery is what the code draws today: screen_pictures, the
// program behind `make screens`, draws every file into a scratch directory,
// and each must equal its committed copy under docs/screens/ byte for byte,
// with none missing and none left over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "ansilove.h"
#include "scratch_directory.h"

namespace tools {
namespace {

using testing_support::ScratchDirectory;

namespace fs = std::filesystem;

constexpr const char* kRedraw = "make screens (cmake --build --preset release --target screens)";

std::set<fs::path> FilesUnder(const fs::path& root) {
  std::set<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root));
  }
  return files;
}

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The first file in path order whose committed copy differs from the
// redrawn one, with what is wrong with it; empty when none does.
std::string FirstStaleFile(const fs::path& committed, const fs::path& redrawn) {
  std::set<fs::path> committedFiles = FilesUnder(committed);
  std::set<fs::path> redrawnFiles = FilesUnder(redrawn);
  std::set<fs::path> all = committedFiles;
  all.insert(redrawnFiles.begin(), redrawnFiles.end());
  for (const fs::path& file : all) {
    std::string name = "docs/screens/" + file.generic_string();
    if (!committedFiles.contains(file)) return name + " is drawn but not committed";
    if (!redrawnFiles.contains(file)) return name + " is committed but no longer drawn";
    if (Contents(committed / file) != Contents(redrawn / file)) return name + " is stale";
  }
  return "";
}

TEST(Gallery, CommittedFilesAreWhatTheCodeDrawsNow) {
  if (!AnsiloveAvailable()) GTEST_SKIP() << "ansilove is not installed (apt-get install ansilove)";
  ScratchDirectory scratch;
  fs::path redrawn = scratch.Path() / "screens";
  std::string command = std::string("'") + QOR_SCREEN_PICTURES + "' '" + redrawn.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::string stale = FirstStaleFile(fs::path(QOR_SOURCE_DIR) / "docs/screens", redrawn);
  EXPECT_EQ(stale, "") << "redraw the gallery with " << kRedraw;
}

// The check itself, on a small fixture: a changed, a missing and an extra
// file are each named.
TEST(Gallery, FirstStaleFileNamesWhatDiffers) {
  ScratchDirectory scratch;
  fs::path committed = scratch.Path() / "committed";
  fs::path redrawn = scratch.Path() / "redrawn";
  for (const fs::path& root : {committed, redrawn}) {
    fs::create_directories(root / "ans");
    std::ofstream(root / "ans" / "menu.ans") << "same";
  }
  EXPECT_EQ(FirstStaleFile(committed, redrawn), "");
  std::ofstream(redrawn / "ans" / "menu.ans") << "changed";
  EXPECT_EQ(FirstStaleFile(committed, redrawn), "docs/screens/ans/menu.ans is stale");
  std::ofstream(redrawn / "ans" / "menu.ans") << "same";
  std::ofstream(redrawn / "ans" / "credits.ans") << "new";
  EXPECT_EQ(FirstStaleFile(committed, redrawn),
            "docs/screens/ans/credits.ans is drawn but not committed");
  fs::remove(redrawn / "ans" / "credits.ans");
  fs::remove(redrawn / "ans" / "menu.ans");
  EXPECT_EQ(FirstStaleFile(committed, redrawn),
            "docs/screens/ans/menu.ans is committed but no longer drawn");
}

}  // namespace
}  // namespace tools
