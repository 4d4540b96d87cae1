#include "screen_picture.h"

#include <gtest/gtest.h>

#include "cp437.h"

namespace litview_test {

char ForegroundDigit(int colour) {
  if (colour < 0 || colour > 15) return '?';
  return "0123456789ABCDEF"[colour];
}

PictureRow Cp437Row(std::string_view cp437, int textColour, int blankColour) {
  auto width = static_cast<std::size_t>(console::Screen::kColumns);
  std::string padded(cp437);
  padded.resize(width, ' ');
  return PictureRow{console::Cp437ToUtf8(padded),
                    std::string(cp437.size(), ForegroundDigit(textColour)) +
                        std::string(width - cp437.size(), ForegroundDigit(blankColour))};
}

PictureRow Row(std::string_view utf8, int textColour, int blankColour) {
  std::optional<std::string> cp437 = console::Utf8ToCp437(utf8);
  EXPECT_TRUE(cp437.has_value()) << "expected text has no code page 437 form: " << utf8;
  return Cp437Row(cp437.value_or(""), textColour, blankColour);
}

PictureRow BlankRow(int colour) { return Cp437Row("", colour, colour); }

void ExpectPicture(const std::vector<PictureRow>& shown, const std::vector<PictureRow>& expected) {
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t row = 0; row < shown.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row + 1));
    EXPECT_EQ(shown[row].text, expected[row].text);
    EXPECT_EQ(shown[row].foregrounds, expected[row].foregrounds);
  }
}

void ExpectPicture(const console::Screen& screen, const std::vector<PictureRow>& expected) {
  std::vector<PictureRow> shown;
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    PictureRow line{screen.RowText(row), {}};
    for (int column = 1; column <= console::Screen::kColumns; ++column) {
      line.foregrounds += ForegroundDigit(screen.At(row, column).colour.foreground);
    }
    shown.push_back(std::move(line));
  }
  ExpectPicture(shown, expected);
}

}  // namespace litview_test
