#include "drop_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace console {
namespace {

// The eleven lines of a telnet caller's file, joined by `end`.
std::string Lines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

const std::vector<std::string> kTelnetCaller = {
    "2", "7", "115200", "Ninth Wave BBS", "42", "Ann Example", "annex", "50", "30", "1", "3"};

std::vector<std::string> With(std::size_t line, const std::string& text) {
  std::vector<std::string> lines = kTelnetCaller;
  lines[line - 1] = text;
  return lines;
}

// What a board's file amounts to: the message for a fault, or "" when both
// programs can serve the caller.
std::string Verdict(const std::string& text) {
  DropFileRead read = ParseDropFile("door32.sys", text);
  if (!read.dropFile) return read.error;
  return UnsupportedIn("door32.sys", *read.dropFile);
}

TEST(DropFile, ReadsEveryFieldWithEitherLineEnd) {
  for (const char* end : {"\r\n", "\n"}) {
    DropFileRead read = ParseDropFile("door32.sys", Lines(kTelnetCaller, end));
    ASSERT_TRUE(read.dropFile) << read.error;
    const DropFile& file = *read.dropFile;
    EXPECT_EQ(file.commType, CommType::kTelnet);
    EXPECT_EQ(file.handle, 7);
    EXPECT_EQ(file.baud, 115200);
    EXPECT_EQ(file.boardName, "Ninth Wave BBS");
    EXPECT_EQ(file.userRecord, 42);
    EXPECT_EQ(file.realName, "Ann Example");
    EXPECT_EQ(file.alias, "annex");
    EXPECT_EQ(file.securityLevel, 50);
    EXPECT_EQ(file.minutesLeft, 30);
    EXPECT_EQ(file.emulation, 1);
    EXPECT_EQ(file.node, 3);
  }
}

TEST(DropFile, ConnectionLines) {
  struct Case {
    std::string commType, handle;
    CommType expectedType;
    int expectedHandle;
  } cases[] = {
      {"0", "0", CommType::kLocal, 0},
      {"2", "5", CommType::kTelnet, 5},
      {"2", "-1", CommType::kTelnet, -1},  // a standard I/O door on some boards
      {" 2 ", "\t5", CommType::kTelnet, 5},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = With(1, c.commType);
    lines[1] = c.handle;
    DropFileRead read = ParseDropFile("door32.sys", Lines(lines, "\r\n"));
    ASSERT_TRUE(read.dropFile) << c.commType << "/" << c.handle << ": " << read.error;
    EXPECT_EQ(read.dropFile->commType, c.expectedType);
    EXPECT_EQ(read.dropFile->handle, c.expectedHandle);
  }
}

TEST(DropFile, FaultsNameTheFileAndTheLine) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "door32.sys: has 0 lines; a DOOR32.SYS drop file has 11"},
      {"2\r\n7\r\n115200\r\n", "door32.sys: has 3 lines; a DOOR32.SYS drop file has 11"},
      {Lines(With(2, "seven"), "\r\n"),
       "door32.sys: line 2 (comm handle): 'seven' is not a number"},
      {Lines(With(2, "-2"), "\r\n"),
       "door32.sys: line 2 (comm handle): -2 is out of range (-1 to 2147483647)"},
      {Lines(With(2, "99999999999"), "\r\n"),
       "door32.sys: line 2 (comm handle): 99999999999 is out of range (-1 to 2147483647)"},
      {Lines(With(1, "3"), "\r\n"), "door32.sys: line 1 (comm type): 3 is out of range (0 to 2)"},
      {Lines(With(9, ""), "\r\n"), "door32.sys: line 9 (minutes left): '' is not a number"},
      {Lines(With(9, "30 min"), "\r\n"),
       "door32.sys: line 9 (minutes left): '30 min' is not a number"},
      {Lines(With(9, "99999999999999999999"), "\r\n"),
       "door32.sys: line 9 (minutes left): '99999999999999999999' is not a number"},
      {Lines(With(11, "\x01\xff"), "\r\n"),
       "door32.sys: line 11 (node number): '?"
       "?' is not a number"},
      {Lines(With(10, "0"), "\r\n"),
       "door32.sys: emulation 0 is not ANSI (1); this door needs an ANSI terminal"},
      {Lines(With(1, "1"), "\r\n"),
       "door32.sys: comm type 1 (serial) is not supported; a door runs on a telnet socket (2) "
       "or on standard input and output (0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Verdict(c.text), c.message) << c.text;
}

class DropFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/drop_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
  }
  std::string folder_;
};

TEST_F(DropFileOnDisk, FindsTheOtherCaseOfTheName) {
  Write("door32.sys", Lines(kTelnetCaller, "\r\n"));
  Write("DORINFO1.DEF", "");
  EXPECT_TRUE(ReadDropFile(folder_ + "/DOOR32.SYS").dropFile);
  EXPECT_TRUE(ReadDropFile(folder_ + "/door32.sys").dropFile);
  EXPECT_TRUE(ReadDropFile(folder_ + "/Door32.Sys").dropFile);
  // Only the last component changes case.
  EXPECT_EQ(ReadDropFile(folder_ + "/dorinfo1.def").error,
            folder_ + "/dorinfo1.def: has 0 lines; a DOOR32.SYS drop file has 11");
}

TEST_F(DropFileOnDisk, FilesThatCannotBeRead) {
  ASSERT_EQ(mkfifo((folder_ + "/fifo.sys").c_str(), 0600), 0);
  Write("huge.sys", std::string(100000, '1'));
  EXPECT_EQ(ReadDropFile(folder_ + "/Door32.Sys").error,
            folder_ + "/Door32.Sys: cannot be read: No such file or directory");
  EXPECT_EQ(ReadDropFile(folder_).error, folder_ + ": is not a regular file");
  EXPECT_EQ(ReadDropFile(folder_ + "/fifo.sys").error,
            folder_ + "/fifo.sys: is not a regular file");
  EXPECT_EQ(ReadDropFile(folder_ + "/huge.sys").error,
            folder_ + "/huge.sys: is too large for a drop file");
}

}  // namespace
}  // namespace console
