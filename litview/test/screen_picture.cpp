#include "screen_picture.h"

#include <gtest/gtest.h>

#include "cp437.h"

namespace litview_test {

PictureRow Cp437Row(std::string_view cp437, int textColour, int blankColour) {
  auto width = static_cast<std::size_t>(console::Screen::kColumns);
  std::string padded(cp437);
  padded.resize(width, ' ');
  return PictureRow{
      console::Cp437ToUtf8(padded),
      std::string(cp437.size(), testing_support::ColourDigit(textColour)) +
          std::string(width - cp437.size(), testing_support::ColourDigit(blankColour))};
}

PictureRow Row(std::string_view utf8, int textColour, int blankColour) {
  std::optional<std::string> cp437 = console::Utf8ToCp437(utf8);
  EXPECT_TRUE(cp437.has_value()) << "expected text has no code page 437 form: " << utf8;
  return Cp437Row(cp437.value_or(""), textColour, blankColour);
}

PictureRow BlankRow(int colour) { return Cp437Row("", colour, colour); }

std::string ForegroundsThatShow(const PictureRow& row) {
  std::string foregrounds = row.foregrounds;
  std::size_t cell = 0;
  for (char byte : row.text) {
    // A UTF-8 continuation byte belongs to the cell before it.
    if ((static_cast<unsigned char>(byte) & 0xC0) == 0x80) continue;
    if (byte == ' ' && cell < foregrounds.size()) foregrounds[cell] = '.';
    ++cell;
  }
  return foregrounds;
}

}  // namespace litview_test
