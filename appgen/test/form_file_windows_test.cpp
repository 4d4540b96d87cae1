// The form file's Windows side: what it refuses to write (a directory, a
// read-only file, a form another run holds) and what it empties.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "form_file.h"
#include "temp_directory.h"

namespace appgen {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDirectory;
using test::WriteFile;

// The error number of creating the artist's form in `directory`; 0 when
// it was created.
int CreateError(const fs::path& directory) {
  try {
    CreateFormFile(Kind::kArtist, directory).Close();
  } catch (const FormFileError& error) {
    EXPECT_EQ(error.Step(), form_step::kCreate);
    return error.ErrorNumber();
  }
  return 0;
}

TEST(OpenFormFileOnWindows, RefusesWhatItMustNotWriteWithError75AndLeavesIt) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& form)> prepare;
    std::function<void(const fs::path& form)> check;
  };
  const Case cases[] = {
      {"read-only file",
       [](const fs::path& form) {
         WriteFile(form, "an earlier form");
         ASSERT_TRUE(SetFileAttributesW(form.c_str(), FILE_ATTRIBUTE_READONLY));
       },
       [](const fs::path& form) {
         EXPECT_EQ(ReadFile(form), "an earlier form");
         SetFileAttributesW(form.c_str(), FILE_ATTRIBUTE_NORMAL);
       }},
      {"directory", [](const fs::path& form) { fs::create_directory(form); },
       [](const fs::path& form) { EXPECT_TRUE(fs::is_empty(form)); }},
  };
  for (const Case& c : cases) {
    TempDirectory directory;
    fs::path form = directory / "qor-app.art";
    c.prepare(form);
    EXPECT_EQ(CreateError(directory.Path()), 75) << c.name;
    c.check(form);
  }
}

TEST(OpenFormFileOnWindows, ASecondRunOfTheSameKindGetsError75WhileTheFirstHoldsTheForm) {
  TempDirectory directory;
  FormFile first = CreateFormFile(Kind::kArtist, directory.Path());
  first.Write("held", form_step::kFirstLine);
  EXPECT_EQ(CreateError(directory.Path()), 75);
  EXPECT_EQ(ReadFile(directory / "qor-app.art"), "held") << "others may still read it";
  EXPECT_EQ(CreateError(directory.Path() / "elsewhere"), 76);
  first.Close();
  EXPECT_EQ(CreateError(directory.Path()), 0);
}

TEST(OpenFormFileOnWindows, EmptiesAnEarlierFormOfTheSameName) {
  TempDirectory directory;
  WriteFile(directory / "qor-app.art", std::string(5000, 'x'));
  EXPECT_EQ(CreateError(directory.Path()), 0);
  EXPECT_EQ(fs::file_size(directory / "qor-app.art"), 0u);
}

}  // namespace
}  // namespace appgen
