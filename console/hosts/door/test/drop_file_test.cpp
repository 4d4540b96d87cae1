/*
 * Checks how a board's drop file, in three formats, becomes the caller's connection, time left and
 * graphics, or a message that names the fault. Helpers build a good file as a list of lines,
 * change single fields and join the lines. The table tests pass that text to ParseDropFile, or to
 * Verdict, which also applies UnsupportedIn. The fixture at the end writes real files, so that
 * ReadDropFile meets name lookup and file types too.
 */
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

// Puts `end` after every line, the last one included; an empty list gives an empty text.
std::string Lines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

const std::vector<std::string> kTelnetCaller = {
    "2", "7", "115200", "Ninth Wave BBS", "42", "Ann Example", "annex", "50", "30", "1", "3"};

// A DOOR.SYS of `count` lines (31 or 52): port, minutes and graphics as given.
std::vector<std::string> DoorSys(std::size_t count, const std::string& port = "COM1:",
                                 const std::string& minutes = "45",
                                 const std::string& graphics = "GR") {
  std::vector<std::string> lines = {
      port,       "38400",     "8",          "2",        "38400",    "Y",      "N",   "N",
      "Y",        "Bo Tester", "Elm Hollow", "555 0100", "555 0101", "SECRET", "30",  "12",
      "01/02/26", "2700",      minutes,      graphics,   "24",       "N",      "1",   "1",
      "12/31/99", "9",         "Z",          "0",        "0",        "0",      "9999"};
  while (lines.size() < count) lines.push_back(lines.size() == 35 ? "bo" : "0");
  // Matters only for a count below 31, such as the 30 of the refusal test: the loop has filled up
  // longer ones.
  lines.resize(count);
  return lines;
}

std::vector<std::string> DorInfo(const std::string& graphics = "1",
                                 const std::string& minutes = "20",
                                 const std::string& port = "COM0") {
  return {"Quiet Harbour", "Sal",        "Sysop",  port, "9600 BAUD,N,8,1", "0", "Cy",
          "Caller",        "Reed Marsh", graphics, "40", minutes,           "-1"};
}

std::vector<std::string> Without13th(std::vector<std::string> lines) {
  lines.pop_back();
  return lines;
}

// `line` counts from 1, as the messages do, and must lie within the list, since nothing checks it.
// The list is a copy, so calls can nest and kTelnetCaller stays unchanged.
std::vector<std::string> With(std::vector<std::string> lines, std::size_t line,
                              const std::string& text) {
  lines[line - 1] = text;
  return lines;
}

// What a board's file amounts to: the message for a fault, or "" when both
// programs can serve the caller.
std::string Verdict(const std::string& name, const std::string& text) {
  // Only a file that parsed has a dropFile to hand to UnsupportedIn. Both messages come back
  // alike, so Verdict does not show which step refused.
  DropFileRead read = ParseDropFile(name, text);
  if (!read.dropFile) return read.error;
  return UnsupportedIn(name, *read.dropFile);
}

TEST(DropFile, CompleteFilesOfEachFormatWithEitherLineEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    DropFormat format;
    CommType commType;
    int handle;
    long long minutesLeft;
  } cases[] = {
      {"door32.sys", kTelnetCaller, DropFormat::kDoor32, CommType::kTelnet, 7, 30},
      {"DOOR32.SYS", With(With(kTelnetCaller, 1, "0"), 2, "-1"), DropFormat::kDoor32,
       CommType::kLocal, -1, 30},
      {"door.sys", DoorSys(31), DropFormat::kDoorSys, CommType::kLocal, -1, 45},
      {"DOOR.SYS", DoorSys(52), DropFormat::kDoorSys, CommType::kLocal, -1, 45},
      {"DORINFO1.DEF", DorInfo(), DropFormat::kDorInfo, CommType::kLocal, -1, 20},
      {"dorinfo12.def", DorInfo(), DropFormat::kDorInfo, CommType::kLocal, -1, 20},
      // Without its 13th line, which nothing uses.
      {"DORINFO2.DEF", Without13th(DorInfo()), DropFormat::kDorInfo, CommType::kLocal, -1, 20},
      // Names that say nothing: the content tells.
      {"/bbs/node4/drop", DoorSys(52, "COM0:"), DropFormat::kDoorSys, CommType::kLocal, -1, 45},
      {"caller.txt", DorInfo(), DropFormat::kDorInfo, CommType::kLocal, -1, 20},
      {"caller.txt", kTelnetCaller, DropFormat::kDoor32, CommType::kTelnet, 7, 30},
  };
  for (const Case& c : cases) {
    // Both line ends must give the same fields, so a CR left on the end of a line would show up
    // here, for example in a handle read as 7 and CR.
    for (const char* end : {"\r\n", "\n"}) {
      SCOPED_TRACE(std::string(c.name) + (end[0] == '\r' ? " CR LF" : " LF"));
      DropFileRead read = ParseDropFile(c.name, Lines(c.lines, end));
      // Stops the test before the lines below dereference an empty result.
      ASSERT_TRUE(read.dropFile) << read.error;
      EXPECT_EQ(read.dropFile->format, c.format);
      EXPECT_EQ(read.dropFile->commType, c.commType);
      EXPECT_EQ(read.dropFile->handle, c.handle);
      EXPECT_EQ(read.dropFile->minutesLeft, c.minutesLeft);
      EXPECT_EQ(Verdict(c.name, Lines(c.lines, end)), "");
    }
  }
}

// The lines that matter: the connection of DOOR32.SYS; the graphics of
// the older two, whose port is standard I/O whatever it says.
TEST(DropFile, FieldsThatMatter) {
  // The rows cover spellings that must be accepted: blanks or a tab around a number, "gr" for
  // "GR", and graphics of 2 as well as 1 in DORINFOn.DEF. A file without ANSI still parses, with
  // `ansi` false; it is UnsupportedIn that refuses it.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    CommType commType;
    int handle;
    bool ansi;
  } cases[] = {
      {"door32.sys", With(With(kTelnetCaller, 1, "0"), 2, "0"), CommType::kLocal, 0, true},
      {"door32.sys", With(kTelnetCaller, 2, "-1"), CommType::kTelnet, -1, true},
      {"door32.sys", With(With(kTelnetCaller, 1, " 2 "), 2, "\t5"), CommType::kTelnet, 5, true},
      {"door.sys", DoorSys(31, "COM2:", "5", "gr"), CommType::kLocal, -1, true},
      {"door.sys", DoorSys(31, "COM0:", "5", "NG"), CommType::kLocal, -1, false},
      {"door.sys", DoorSys(52, "COM1", "5", "7E"), CommType::kLocal, -1, false},
      {"dorinfo1.def", DorInfo("2", "5", "COM1"), CommType::kLocal, -1, true},
      {"dorinfo1.def", DorInfo("0"), CommType::kLocal, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.lines[0]);
    DropFileRead read = ParseDropFile(c.name, Lines(c.lines, "\r\n"));
    ASSERT_TRUE(read.dropFile) << read.error;
    EXPECT_EQ(read.dropFile->commType, c.commType);
    EXPECT_EQ(read.dropFile->handle, c.handle);
    EXPECT_EQ(read.dropFile->ansi, c.ansi);
  }
}

TEST(DropFile, RefusalsNameTheFileTheLineAndTheFault) {
  // Ends the message of the rows whose graphics field is readable but not ANSI: 0 in DOOR32.SYS,
  // NG in DOOR.SYS, 3 in DORINFOn.DEF.
  const std::string ansi = "; this door needs an ANSI terminal";
  // Numbers that are too large give two different faults: 99999999999 fits in 64 bits and is out
  // of range for a handle, while 99999999999999999999 is past 9223372036854775807 and counts as
  // not a number. The unprintable bytes 0x01 and 0xFF come out as question marks, split over two
  // literals because two of them before a quote would form a trigraph.
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"door32.sys", "", "door32.sys: has 0 lines; a DOOR32.SYS drop file has 11"},
      {"door32.sys", "2\r\n7\r\n115200\r\n",
       "door32.sys: has 3 lines; a DOOR32.SYS drop file has 11"},
      {"door32.sys", Lines(With(kTelnetCaller, 2, "seven"), "\r\n"),
       "door32.sys: line 2 (comm handle): 'seven' is not a number"},
      {"door32.sys", Lines(With(kTelnetCaller, 2, "-2"), "\r\n"),
       "door32.sys: line 2 (comm handle): -2 is out of range (-1 to 2147483647)"},
      {"door32.sys", Lines(With(kTelnetCaller, 2, "99999999999"), "\r\n"),
       "door32.sys: line 2 (comm handle): 99999999999 is out of range (-1 to 2147483647)"},
      {"door32.sys", Lines(With(kTelnetCaller, 1, "3"), "\r\n"),
       "door32.sys: line 1 (comm type): 3 is out of range (0 to 2)"},
      {"door32.sys", Lines(With(kTelnetCaller, 9, "30 min"), "\r\n"),
       "door32.sys: line 9 (minutes left): '30 min' is not a number"},
      {"door32.sys", Lines(With(kTelnetCaller, 9, "99999999999999999999"), "\r\n"),
       "door32.sys: line 9 (minutes left): '99999999999999999999' is not a number"},
      {"door32.sys", Lines(With(kTelnetCaller, 11, "\x01\xff"), "\r\n"),
       "door32.sys: line 11 (node number): '?"
       "?' is not a number"},
      {"door32.sys", Lines(With(kTelnetCaller, 10, "0"), "\r\n"),
       "door32.sys: line 10 (emulation): 0 is not ANSI (1)" + ansi},
      {"door32.sys", Lines(With(kTelnetCaller, 1, "1"), "\r\n"),
       "door32.sys: line 1 (comm type): 1 (serial) is not supported; a door runs on a telnet "
       "socket (2) or on standard input and output (0)"},
      {"DOOR.SYS", Lines(DoorSys(30), "\r\n"),
       "DOOR.SYS: has 30 lines; a DOOR.SYS drop file has 31 or 52"},
      {"DOOR.SYS", Lines(DoorSys(31, "COM1:", ""), "\r\n"),
       "DOOR.SYS: line 19 (minutes left): '' is not a number"},
      {"DOOR.SYS", Lines(DoorSys(31, "COM1:", "-5"), "\r\n"),
       "DOOR.SYS: line 19 (minutes left): -5 is out of range (0 to 9223372036854775807)"},
      {"DOOR.SYS", Lines(DoorSys(31, "COM1:", "5", "RIP"), "\r\n"),
       "DOOR.SYS: line 20 (graphics mode): 'RIP' is not a graphics mode (GR, NG or 7E)"},
      {"DOOR.SYS", Lines(DoorSys(31, "COM1:", "5", "NG"), "\r\n"),
       "DOOR.SYS: line 20 (graphics mode): 'NG' is not ANSI (GR)" + ansi},
      {"DORINFO1.DEF", Lines({"Quiet Harbour", "Sal"}, "\n"),
       "DORINFO1.DEF: has 2 lines; a DORINFOn.DEF drop file has 13"},
      {"DORINFO1.DEF", Lines(DorInfo("ANSI"), "\n"),
       "DORINFO1.DEF: line 10 (graphics): 'ANSI' is not a number"},
      {"DORINFO1.DEF", Lines(DorInfo("1", "lots"), "\n"),
       "DORINFO1.DEF: line 12 (minutes left): 'lots' is not a number"},
      {"DORINFO1.DEF", Lines(DorInfo("3"), "\n"),
       "DORINFO1.DEF: line 10 (graphics): 3 is not ANSI (1 or 2)" + ansi},
  };
  for (const Case& c : cases) EXPECT_EQ(Verdict(c.name, c.text), c.message) << c.text;
}

class DropFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/drop_file_test.XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be a writable array; folder_ takes
    // the name only after success.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps the line ends as given, and the temporary stream closes at the end of the
    // statement, before a test reads the file.
    std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
  }
  std::string folder_;
};

// Exercises the lookup only on a file system that tells case apart. The empty DORINFO1.DEF proves
// it through an error: "has 0 lines" means that the upper-case file was read, while the message
// keeps the path that was asked for.
TEST_F(DropFileOnDisk, FindsTheOtherCaseOfTheName) {
  Write("door32.sys", Lines(kTelnetCaller, "\r\n"));
  Write("DORINFO1.DEF", "");
  Write("door.sys", Lines(DoorSys(31), "\r\n"));
  EXPECT_TRUE(ReadDropFile(folder_ + "/DOOR32.SYS").dropFile);
  EXPECT_TRUE(ReadDropFile(folder_ + "/door32.sys").dropFile);
  EXPECT_TRUE(ReadDropFile(folder_ + "/Door32.Sys").dropFile);
  // Only the last component changes case.
  EXPECT_EQ(ReadDropFile(folder_ + "/dorinfo1.def").error,
            folder_ + "/dorinfo1.def: has 0 lines; a DORINFOn.DEF drop file has 13");
  // The name the board wrote tells the format.
  ASSERT_TRUE(ReadDropFile(folder_ + "/DOOR.SYS").dropFile);
  EXPECT_EQ(ReadDropFile(folder_ + "/DOOR.SYS").dropFile->format, DropFormat::kDoorSys);
}

TEST_F(DropFileOnDisk, FilesThatCannotBeRead) {
  // Nothing writes to the fifo, so opening it in blocking mode would hang the test instead of
  // giving the error expected below.
  ASSERT_EQ(mkfifo((folder_ + "/fifo.sys").c_str(), 0600), 0);
  // A single line of 100000 bytes: the complaint must be about the size, not about the number of
  // lines.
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
