// Opening the form: only a regular file, never through a link, never
// waiting, and one run at a time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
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

// A descriptor closed at the end of the scope.
struct Held {
  int fd = -1;
  ~Held() {
    if (fd >= 0) ::close(fd);
  }
};

void MakeSocket(const fs::path& path, Held& held) {
  held.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(held.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
}

// Opening `form` fails with error 75 at the step that creates it.
void ExpectAccessDeniedAtCreate(const fs::path& form) {
  try {
    OpenFormFile(form);
    ADD_FAILURE() << "opened";
  } catch (const FormFileError& error) {
    EXPECT_EQ(error.ErrorNumber(), 75);
    EXPECT_EQ(error.Step(), form_step::kCreate);
  }
}

struct ThingAtTheName {
  const char* name;
  // Puts the thing at `form` in `d`; `held` keeps what must stay open.
  std::function<void(const TempDirectory& d, const fs::path& form, Held& held)> prepare;
  // What must hold afterwards: nothing written anywhere.
  std::function<void(const TempDirectory& d)> check;
};

TEST(OpenFormFile, AnythingButARegularFileAtTheNameIsError75AndLeftAlone) {
  const ThingAtTheName things[] = {
      {"symbolic link to a file",
       [](const auto& d, const fs::path& form, Held&) {
         WriteFile(d / "victim.txt", "victim");
         fs::create_symlink("victim.txt", form);
       },
       [](const auto& d) { EXPECT_EQ(ReadFile(d / "victim.txt"), "victim"); }},
      {"dangling symbolic link",
       [](const auto& d, const fs::path& form, Held&) {
         fs::create_directory(d / "elsewhere");
         fs::create_symlink("elsewhere/planted", form);
       },
       [](const auto& d) { EXPECT_FALSE(fs::exists(d / "elsewhere" / "planted")); }},
      {"symbolic link to a device",
       [](const auto&, const fs::path& form, Held&) { fs::create_symlink("/dev/null", form); },
       [](const auto&) {}},
      {"FIFO without a reader",
       [](const auto&, const fs::path& form, Held&) { ASSERT_EQ(::mkfifo(form.c_str(), 0600), 0); },
       [](const auto&) {}},
      {"FIFO with a reader",
       [](const auto&, const fs::path& form, Held& held) {
         ASSERT_EQ(::mkfifo(form.c_str(), 0600), 0);
         held.fd = ::open(form.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
       },
       [](const auto&) {}},
      {"socket", [](const auto&, const fs::path& form, Held& held) { MakeSocket(form, held); },
       [](const auto&) {}},
      {"directory", [](const auto&, const fs::path& form, Held&) { fs::create_directory(form); },
       [](const auto& d) { EXPECT_TRUE(fs::is_empty(d / "qor-app.art")); }},
  };
  for (const ThingAtTheName& thing : things) {
    SCOPED_TRACE(thing.name);
    TempDirectory directory;
    fs::path form = directory / "qor-app.art";
    Held held;
    ASSERT_NO_FATAL_FAILURE(thing.prepare(directory, form, held));
    auto status = fs::symlink_status(form);
    auto start = std::chrono::steady_clock::now();
    ExpectAccessDeniedAtCreate(form);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(fs::symlink_status(form).type(), status.type()) << "the thing stays";
    thing.check(directory);
  }
}

TEST(OpenFormFile, AHardLinkIsAnOrdinaryNameAndIsWritten) {
  TempDirectory directory;
  WriteFile(directory / "other.txt", "earlier");
  fs::create_hard_link(directory / "other.txt", directory / "qor-app.art");
  FormFile file = OpenFormFile(directory / "qor-app.art");
  file.Write("form", form_step::kFirstLine);
  file.Close();
  EXPECT_EQ(ReadFile(directory / "other.txt"), "form");
}

TEST(OpenFormFile, AFormAnotherRunHoldsIsError75AndKeepsItsContent) {
  TempDirectory directory;
  fs::path form = directory / "qor-app.CUR";
  FormFile first = OpenFormFile(form);
  first.Write("the first run's form", form_step::kFirstLine);
  ExpectAccessDeniedAtCreate(form);
  first.Write(", whole", form_step::kFirstLine + 1);
  EXPECT_EQ(ReadFile(form), "the first run's form, whole");
  first.Close();

  // Once closed, the lock is gone with it: the next run empties the form.
  FormFile next = OpenFormFile(form);
  EXPECT_EQ(fs::file_size(form), 0u);
}

// No write permission bit for anyone is read-only for every user, root
// (whom permissions do not stop) too; any one write bit is not. The mode
// is shared by every name of the file.
TEST(OpenFormFile, AFormNobodyMayWriteIsError75ForEveryUserAndKeepsItsContent) {
  struct Mode {
    ::mode_t mode;
    bool readOnly;
  };
  for (Mode mode : {Mode{0444, true}, Mode{0555, true}, Mode{0, true}, Mode{0644, false},
                    Mode{0464, false}, Mode{0446, false}}) {
    SCOPED_TRACE(std::to_string(mode.mode));
    // Root can write the others' bits; a user cannot open 0464 or 0446.
    if (!mode.readOnly && (mode.mode & S_IWUSR) == 0 && ::geteuid() != 0) continue;
    TempDirectory directory;
    fs::path form = directory / "qor-app.art";
    WriteFile(form, "kept");
    fs::create_hard_link(form, directory / "twin.txt");
    ASSERT_EQ(::chmod(form.c_str(), mode.mode), 0);
    if (mode.readOnly) {
      ExpectAccessDeniedAtCreate(form);
      EXPECT_EQ(ReadFile(form), "kept");
      EXPECT_EQ(ReadFile(directory / "twin.txt"), "kept");
    } else {
      OpenFormFile(form).Close();
      EXPECT_EQ(ReadFile(directory / "twin.txt"), "") << "emptied, as any form";
    }
  }
}

// A form this run creates is its own, even under a umask that leaves it no
// write bit.
TEST(OpenFormFile, ANewFormIsWrittenUnderAUmaskWithoutWriteBits) {
  TempDirectory directory;
  fs::path form = directory / "qor-app.dis";
  ::mode_t previous = ::umask(0222);
  try {
    FormFile file = OpenFormFile(form);
    file.Write("new", form_step::kFirstLine);
    file.Close();
  } catch (const FormFileError& error) {
    ADD_FAILURE() << "error " << error.ErrorNumber();
  }
  ::umask(previous);
  EXPECT_EQ(ReadFile(form), "new");
  EXPECT_EQ(fs::status(form).permissions() & fs::perms::all, fs::perms(0444));
}

}  // namespace
}  // namespace appgen
