// A board's drop file, arbitrary: the input's first line is the file's
// name (which may tell the format), the rest its text. Whatever the text,
// the reader either gives a file within the ranges drop_file.h promises or
// a bounded, printable message naming the file; the name's case and the
// file's line ends never change the outcome.
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "drop_file.h"

namespace {

using console::CommType;
using console::DropFile;
using console::DropFileRead;
using console::DropFormat;

void Require(bool holds) {
  if (!holds) std::abort();
}

// A message quotes at most a short, cut piece of a line; with the numbers
// and words around it, this is more than any message needs.
constexpr std::size_t kLongestMessage = 160;

bool IsShortPrintableText(std::string_view text) {
  if (text.size() > kLongestMessage) return false;
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// The message after "<name>: ".
std::string_view Fault(std::string_view name, std::string_view error) {
  Require(error.size() > name.size() + 2 && error.substr(0, name.size()) == name &&
          error.substr(name.size(), 2) == ": ");
  return error.substr(name.size() + 2);
}

void CheckFile(const DropFile& file) {
  Require(file.minutesLeft >= 0);
  Require(file.handle >= -1 && file.handle <= INT_MAX);
  Require(file.commType == CommType::kLocal || file.commType == CommType::kSerial ||
          file.commType == CommType::kTelnet);
  Require(file.ansi == file.graphicsFault.empty());
  Require(IsShortPrintableText(file.graphicsFault));
  // Only DOOR32.SYS hands down a connection; the older two run on standard
  // I/O whatever port they name.
  if (file.format != DropFormat::kDoor32) {
    Require(file.commType == CommType::kLocal && file.handle == -1);
  }
}

void CheckRead(std::string_view name, const DropFileRead& read) {
  Require(read.dropFile.has_value() == read.error.empty());
  if (read.dropFile) {
    CheckFile(*read.dropFile);
    std::string unsupported = console::UnsupportedIn(name, *read.dropFile);
    bool served = read.dropFile->commType != CommType::kSerial && read.dropFile->ansi;
    Require(unsupported.empty() == served);
    if (!served) Require(IsShortPrintableText(Fault(name, unsupported)));
  } else {
    Require(IsShortPrintableText(Fault(name, read.error)));
  }
}

bool SameOutcome(std::string_view name, const DropFileRead& read, std::string_view otherName,
                 const DropFileRead& other) {
  if (read.dropFile.has_value() != other.dropFile.has_value()) return false;
  if (!read.dropFile) return Fault(name, read.error) == Fault(otherName, other.error);
  const DropFile& a = *read.dropFile;
  const DropFile& b = *other.dropFile;
  return a.format == b.format && a.commType == b.commType && a.handle == b.handle &&
         a.minutesLeft == b.minutesLeft && a.ansi == b.ansi && a.graphicsFault == b.graphicsFault;
}

// The buffers every run reuses.
struct Buffers {
  std::string upperName, lowerName, crLfText;
};

std::string& Cased(std::string_view name, int (*convert)(int), std::string& out) {
  out.assign(name);
  for (char& c : out) c = static_cast<char>(convert(static_cast<unsigned char>(c)));
  return out;
}

// Every lone LF made CR LF, as a board on DOS writes the file.
std::string& WithCrLf(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Buffers buffers;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = input.find('\n');
  std::string_view name = input.substr(0, newline);
  std::string_view text = newline == std::string_view::npos ? "" : input.substr(newline + 1);

  DropFileRead read = console::ParseDropFile(name, text);
  CheckRead(name, read);
  const std::string& upper = Cased(name, ::toupper, buffers.upperName);
  const std::string& lower = Cased(name, ::tolower, buffers.lowerName);
  Require(SameOutcome(upper, console::ParseDropFile(upper, text), lower,
                      console::ParseDropFile(lower, text)));
  Require(SameOutcome(name, read, name,
                      console::ParseDropFile(name, WithCrLf(text, buffers.crLfText))));
  return 0;
}
