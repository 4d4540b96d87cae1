// The form file's POSIX side: access rights, errno values, a full device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "form_file.h"
#include "temp_directory.h"

namespace appgen {
namespace {

TEST(FormFile, CreatingEmptiesAnExistingFormAndKeepsItsAccessRights) {
  test::TempDirectory directory;
  test::WriteFile(directory / "qor-app.art", "an earlier form");
  ::chmod((directory / "qor-app.art").c_str(), 0640);

  FormFile file = CreateFormFile(Kind::kArtist, directory.Path());
  file.Close();

  EXPECT_EQ(std::filesystem::file_size(directory / "qor-app.art"), 0u);
  struct stat status {};
  ASSERT_EQ(::stat((directory / "qor-app.art").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(FormFileErrors, MapEachCauseOntoTheProgramsErrorNumber) {
  const struct {
    int errnoValue;
    int errorNumber;
  } cases[] = {{EACCES, 75}, {EPERM, 75},  {EISDIR, 75}, {EROFS, 70},   {ENXIO, 71},  {ENODEV, 71},
               {EMFILE, 67}, {ENFILE, 67}, {ENOENT, 76}, {ENOTDIR, 76}, {ENOSPC, 61}, {EDQUOT, 61},
               {EFBIG, 61},  {EIO, 72},    {EINVAL, 57}, {ELOOP, 57}};
  for (const auto& c : cases)
    EXPECT_EQ(ErrorNumberFor(c.errnoValue), c.errorNumber) << std::strerror(c.errnoValue);
}

TEST(FormFileErrors, AFullDeviceStopsTheWriteAtTheFirstLineWithError61) {
  int descriptor = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) GTEST_SKIP() << "no /dev/full here";
  FormFile file(descriptor);
  try {
    WriteFormFile(file, Kind::kDistro, Answers{});
    ADD_FAILURE() << "the write succeeded";
  } catch (const FormFileError& error) {
    EXPECT_EQ(error.ErrorNumber(), 61);
    EXPECT_EQ(error.Step(), form_step::kFirstLine);
  }
}

}  // namespace
}  // namespace appgen
