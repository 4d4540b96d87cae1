#include "ans_file.h"

#include <array>
#include <utility>
#include <vector>

#include "cp437.h"
#include "palette.h"

namespace tools {
namespace {

constexpr std::string_view kCsi = "\x1B[";
constexpr std::string_view kRowEnd = "\r\n";

// Glyphs of the bytes a viewer acts on, and the glyphs drawn in their place:
// NUL ends a string in some viewers, BEL beeps, BS moves back, TAB jumps,
// LF and CR move the cursor, EOF ends the file and ESC starts a sequence.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 8> kLookAlikes = {{
    {0x00, ' '},   // blank -> blank
    {0x07, 0xF9},  // bullet -> small bullet
    {0x08, 0xDB},  // inverse bullet -> full block
    {0x09, 'o'},   // circle -> small letter o
    {0x0A, 0xDB},  // inverse circle -> full block
    {0x0D, 0x0E},  // quaver -> two quavers
    {0x1A, 0x10},  // right arrow -> right-pointing triangle
    {0x1B, 0x11},  // left arrow -> left-pointing triangle
}};

// A cell the viewer's empty canvas already shows: a blank on black.
bool LooksEmpty(const console::Cell& cell) {
  return console::ShowsBlank(cell.glyph) && cell.colour.background == 0;
}

// The last column of `row` that must be written; 0 when none.
int LastWrittenColumn(const console::Screen& screen, int row) {
  int column = console::Screen::kColumns;
  while (column > 0 && LooksEmpty(screen.At(row, column))) --column;
  return column;
}

// The SGR that takes the viewer's pen from `pen` to `target`, or "" when
// they are equal. Bright and blink can only be turned off by a reset.
std::string PenChange(console::Colour& pen, console::Colour target) {
  std::vector<int> parameters;
  bool brightOff = (pen.foreground & 8) != 0 && (target.foreground & 8) == 0;
  if (brightOff || (pen.blink && !target.blink)) {
    parameters.push_back(0);
    pen = console::Colour{};
  }
  if ((target.foreground & 8) != 0 && (pen.foreground & 8) == 0) parameters.push_back(1);
  if (target.blink && !pen.blink) parameters.push_back(5);
  if ((target.foreground & 7) != (pen.foreground & 7))
    parameters.push_back(30 + console::SwapPcAnsi(target.foreground & 7));
  if (target.background != pen.background)
    parameters.push_back(40 + console::SwapPcAnsi(target.background));
  pen = target;
  if (parameters.empty()) return "";
  std::string sgr(kCsi);
  for (std::size_t index = 0; index < parameters.size(); ++index)
    sgr += (index == 0 ? "" : ";") + std::to_string(parameters[index]);
  return sgr + "m";
}

void AppendText(std::string& out, std::string_view text, std::size_t size) {
  std::string field(text.substr(0, size));
  field.resize(size, ' ');
  out += field;
}

void AppendNumber(std::string& out, std::uint32_t value, int bytes) {
  for (int index = 0; index < bytes; ++index)
    out += static_cast<char>((value >> (8 * index)) & 0xFF);
}

std::uint32_t NumberAt(std::string_view record, std::size_t offset, int bytes) {
  std::uint32_t value = 0;
  for (int index = bytes - 1; index >= 0; --index)
    value = (value << 8) | static_cast<std::uint8_t>(record[offset + index]);
  return value;
}

// A character field without its padding (spaces, or a NUL and what follows).
std::string TextAt(std::string_view record, std::size_t offset, std::size_t size) {
  std::string_view field = record.substr(offset, size);
  field = field.substr(0, field.find('\0'));
  return std::string(field.substr(0, field.find_last_not_of(' ') + 1));
}

// Field offsets of the 128-byte record.
constexpr std::size_t kTitleAt = 7, kAuthorAt = 42, kGroupAt = 62, kDateAt = 82;
constexpr std::size_t kFileSizeAt = 90, kDataTypeAt = 94, kFileTypeAt = 95;
constexpr std::size_t kTInfo1At = 96, kTInfo2At = 98, kTInfo3At = 100, kTInfo4At = 102;
constexpr std::size_t kCommentsAt = 104, kFlagsAt = 105, kFontNameAt = 106;
constexpr std::size_t kTitleSize = 35, kNameSize = 20, kDateSize = 8, kFontNameSize = 22;
constexpr std::string_view kSauceId = "SAUCE00";

}  // namespace

std::uint8_t Cp437LookAlike(std::uint8_t glyph) {
  for (auto [control, lookAlike] : kLookAlikes)
    if (glyph == control) return lookAlike;
  return glyph;
}

std::string AnsiArt(const console::Screen& screen) {
  console::Colour pen;
  std::string out(kCsi);
  out += "0m";
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    bool lastRow = row == console::Screen::kRows;
    // The last row is never left empty, so that a viewer's picture has
    // all 25 rows.
    int last = std::max(LastWrittenColumn(screen, row), lastRow ? 1 : 0);
    for (int column = 1; column <= last; ++column) {
      const console::Cell& cell = screen.At(row, column);
      out += PenChange(pen, cell.colour);
      out += static_cast<char>(Cp437LookAlike(cell.glyph));
    }
    if (!lastRow && last < console::Screen::kColumns) out += kRowEnd;
  }
  out += kCsi;
  out += "0m";
  return out;
}

std::string SauceRecord(const Sauce& sauce) {
  std::string record(kSauceId);
  AppendText(record, sauce.title, kTitleSize);
  AppendText(record, sauce.author, kNameSize);
  AppendText(record, sauce.group, kNameSize);
  AppendText(record, sauce.date, kDateSize);
  AppendNumber(record, sauce.fileSize, 4);
  AppendNumber(record, sauce.dataType, 1);
  AppendNumber(record, sauce.fileType, 1);
  AppendNumber(record, sauce.width, 2);
  AppendNumber(record, sauce.lines, 2);
  AppendNumber(record, sauce.tInfo3, 2);
  AppendNumber(record, sauce.tInfo4, 2);
  AppendNumber(record, sauce.comments, 1);
  AppendNumber(record, sauce.flags, 1);
  std::string fontName = sauce.fontName.substr(0, kFontNameSize - 1);
  fontName.resize(kFontNameSize, '\0');
  record += fontName;
  return record;
}

std::string AnsFile(const console::Screen& screen, Sauce sauce) {
  std::string file = AnsiArt(screen);
  sauce.fileSize = static_cast<std::uint32_t>(file.size());
  file += kEndOfFile;
  file += SauceRecord(sauce);
  return file;
}

std::optional<Sauce> ReadSauce(std::string_view file) {
  if (file.size() < kSauceRecordSize) return std::nullopt;
  std::string_view record = file.substr(file.size() - kSauceRecordSize);
  if (!record.starts_with(kSauceId)) return std::nullopt;
  Sauce sauce;
  sauce.title = TextAt(record, kTitleAt, kTitleSize);
  sauce.author = TextAt(record, kAuthorAt, kNameSize);
  sauce.group = TextAt(record, kGroupAt, kNameSize);
  sauce.date = TextAt(record, kDateAt, kDateSize);
  sauce.fileSize = NumberAt(record, kFileSizeAt, 4);
  sauce.dataType = static_cast<std::uint8_t>(NumberAt(record, kDataTypeAt, 1));
  sauce.fileType = static_cast<std::uint8_t>(NumberAt(record, kFileTypeAt, 1));
  sauce.width = static_cast<std::uint16_t>(NumberAt(record, kTInfo1At, 2));
  sauce.lines = static_cast<std::uint16_t>(NumberAt(record, kTInfo2At, 2));
  sauce.tInfo3 = static_cast<std::uint16_t>(NumberAt(record, kTInfo3At, 2));
  sauce.tInfo4 = static_cast<std::uint16_t>(NumberAt(record, kTInfo4At, 2));
  sauce.comments = static_cast<std::uint8_t>(NumberAt(record, kCommentsAt, 1));
  sauce.flags = static_cast<std::uint8_t>(NumberAt(record, kFlagsAt, 1));
  sauce.fontName = TextAt(record, kFontNameAt, kFontNameSize);
  return sauce;
}

}  // namespace tools
