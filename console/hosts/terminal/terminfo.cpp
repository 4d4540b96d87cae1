#include "terminfo.h"
#include "terminfo_entry.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

// term.h defines macros named after every capability (lines, columns,
// bell, ...), so it comes last and stays in this file.
#include <term.h>

namespace console {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

bool HasString(const char* name) {
  const char* value = tigetstr(name);
  // (char*)-1 means "not a string capability", null "absent".
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
}

// The five capabilities the renderer asks for, from a reader of an entry's
// flags and one of its strings.
template <typename Flag, typename String>
Capabilities Collect(Flag flag, String string) {
  Capabilities capabilities;
  capabilities.bce = flag("bce");
  capabilities.ech = string("ech");
  capabilities.el = string("el");
  capabilities.rep = string("rep");
  capabilities.blink = string("blink");
  return capabilities;
}

// A compiled entry as term(5) lays it out: a header of six little-endian
// 16-bit numbers (magic, sizes of the names, of the booleans, counts of
// the numbers and of the strings, size of the string table), the names,
// one byte per boolean, a byte that aligns the numbers to an even offset,
// the numbers (16 bits each, or 32 with the second magic), the strings'
// offsets into the table, and the table.
constexpr int kMagic = 0432;
constexpr int kMagicWideNumbers = 01036;
constexpr std::size_t kHeaderSize = 12;
// Larger entries are left to libtinfo.
constexpr std::size_t kMostRead = 4096;

int Short(const unsigned char* bytes) {
  int value = bytes[0] | bytes[1] << 8;
  return value >= 0x8000 ? value - 0x10000 : value;
}

// The capability's place in the compiled entry: its place in libtinfo's
// own list of the standard names.
int IndexOf(NCURSES_CONST char* const* names, int count, const char* name) {
  for (int index = 0; index < count; ++index)
    if (std::strcmp(names[index], name) == 0) return index;
  return -1;
}

}  // namespace

std::optional<Capabilities> ParseTerminfoEntry(std::span<const unsigned char> entry) {
  const unsigned char* bytes = entry.data();
  const std::size_t size = entry.size();
  if (size < kHeaderSize) return std::nullopt;
  int magic = Short(bytes);
  int nameSize = Short(bytes + 2);
  int boolCount = Short(bytes + 4);
  int numberCount = Short(bytes + 6);
  int stringCount = Short(bytes + 8);
  int tableSize = Short(bytes + 10);
  if ((magic != kMagic && magic != kMagicWideNumbers) || nameSize < 1 || boolCount < 0 ||
      boolCount > BOOLCOUNT || numberCount < 0 || numberCount > NUMCOUNT || stringCount < 0 ||
      stringCount > STRCOUNT || tableSize < 0) {
    return std::nullopt;
  }
  std::size_t numberSize = magic == kMagic ? 2 : 4;
  std::size_t flags = kHeaderSize + static_cast<std::size_t>(nameSize);
  std::size_t numbers = flags + static_cast<std::size_t>(boolCount + (nameSize + boolCount) % 2);
  std::size_t offsets = numbers + numberSize * static_cast<std::size_t>(numberCount);
  std::size_t table = offsets + 2 * static_cast<std::size_t>(stringCount);
  if (table + static_cast<std::size_t>(tableSize) > size) return std::nullopt;

  bool unusual = false;
  auto flag = [&](const char* name) {
    int index = IndexOf(boolnames, BOOLCOUNT, name);
    if (index < 0 || index >= boolCount) return false;
    unsigned char value = bytes[flags + static_cast<std::size_t>(index)];
    unusual = unusual || value > 1;
    return value == 1;
  };
  // Present where the offset is in the table and the string ends there;
  // -1 is absent, -2 cancelled.
  auto string = [&](const char* name) {
    int index = IndexOf(strnames, STRCOUNT, name);
    if (index < 0 || index >= stringCount) return false;
    int offset = Short(bytes + offsets + 2 * static_cast<std::size_t>(index));
    unusual = unusual || offset < -2;
    if (offset < 0 || offset >= tableSize) return false;
    const unsigned char* start = bytes + table + offset;
    return std::memchr(start, 0, static_cast<std::size_t>(tableSize - offset)) != nullptr &&
           *start != 0;
  };
  // libtinfo sets up no terminal that is generic or hard copy.
  bool refused = flag("gn") || flag("hc");
  Capabilities capabilities = Collect(flag, string);
  if (unusual) return std::nullopt;
  return refused ? Capabilities{} : capabilities;
}

namespace {

// The entry's file where libtinfo looks first: $TERMINFO, ~/.terminfo,
// then the system's folders (QOR_TERMINFO_DIRS, as libtinfo was built);
// nullopt, leaving it to libtinfo, wherever libtinfo would look further or
// otherwise: a set-id program, $TERMINFO_DIRS, a name that is no plain
// file name, a folder that cannot be read, an entry found nowhere or too
// large. libtinfo's set-up of a whole terminal adds some 5 % to a small
// program's start; reading the one file adds next to nothing.
std::optional<Capabilities> CapabilitiesFromEntryFile(const std::string& term) {
  if (getauxval(AT_SECURE) != 0 || std::getenv("TERMINFO_DIRS") != nullptr || term == "." ||
      term == ".." || term.find('/') != std::string::npos) {
    return std::nullopt;
  }
  std::string folders;
  if (std::string_view terminfo = Variable("TERMINFO"); !terminfo.empty()) {
    folders.append(terminfo).append(":");
  }
  if (std::string_view home = Variable("HOME"); !home.empty()) {
    folders.append(home).append("/.terminfo:");
  }
  folders += QOR_TERMINFO_DIRS;
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = std::min(folders.find(':', start), folders.size());
    std::string folder = folders.substr(start, end - start);
    start = end + 1;
    if (folder.empty()) continue;
    std::string path = folder + "/" + term[0] + "/" + term;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      return std::nullopt;
    }
    std::array<unsigned char, kMostRead> bytes;
    std::size_t size = 0;
    ssize_t got = 0;
    while (size < bytes.size() && (got = read(fd, bytes.data() + size, bytes.size() - size)) > 0)
      size += static_cast<std::size_t>(got);
    close(fd);
    if (got < 0 || size == bytes.size()) return std::nullopt;
    return ParseTerminfoEntry(std::span(bytes.data(), size));
  }
  return std::nullopt;
}

}  // namespace

TerminalEnvironment EnvironmentOfProcess() {
  TerminalEnvironment environment;
  environment.term = Variable("TERM");
  environment.colorTerm = Variable("COLORTERM");
  environment.sty = Variable("STY");
  environment.xtermVersion = Variable("XTERM_VERSION");
  environment.kittyWindowId = Variable("KITTY_WINDOW_ID");
  environment.alacrittySocket = Variable("ALACRITTY_SOCKET");
  environment.alacrittyLog = Variable("ALACRITTY_LOG");
  environment.alacrittyWindowId = Variable("ALACRITTY_WINDOW_ID");
  environment.mlterm = Variable("MLTERM");
  return environment;
}

Capabilities TerminfoCapabilities(std::string_view term) {
  if (term.empty()) return {};
  if (std::optional<Capabilities> read = CapabilitiesFromEntryFile(std::string(term))) return *read;
  return LibraryCapabilities(term);
}

Capabilities LibraryCapabilities(std::string_view term) {
  Capabilities capabilities;
  if (term.empty()) return capabilities;
  std::string name(term);
  int error = 0;
  TERMINAL* previous = cur_term;
  // No file descriptor: only the entry is wanted, not the terminal's size
  // or modes; with `error` given, a missing entry is reported, not fatal.
  if (setupterm(name.c_str(), -1, &error) == 0) {  // 0 is OK
    capabilities = Collect([](const char* flag) { return tigetflag(flag) > 0; }, HasString);
  }
  // The entry read, freed whether or not it would do: for a hardcopy
  // terminal setupterm fails and still leaves the entry it read current.
  if (cur_term != previous) {
    del_curterm(cur_term);
    set_curterm(previous);
  }
  return capabilities;
}

OutputProfile ProfileOfTerminal(const ProfileOptions& options) {
  TerminalEnvironment environment = EnvironmentOfProcess();
  return ChooseProfile(environment, TerminfoCapabilities(environment.term), options);
}

}  // namespace console
