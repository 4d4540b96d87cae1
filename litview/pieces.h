#pragma once
// The collection's content table: six pieces and the credits rows, kept as
// text files in content/ and built into the program.
//
// A piece file is UTF-8: its first line is the page title, every further
// line a body item. A line that is exactly kPauseMarker is a pause, an empty
// line an empty body item; any other line is shown as it stands, leading and
// trailing blanks included. The credits file holds the four credits rows.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace litview {

inline constexpr std::string_view kPauseMarker = "[pause]";
inline constexpr std::size_t kPieceCount = 6;
inline constexpr std::size_t kCreditRowCount = 4;

struct BodyItem {
  enum class Kind { kText, kEmpty, kPause };
  Kind kind = Kind::kText;
  std::string text;  // code page 437; only for kText
};

struct Piece {
  std::string title;  // code page 437, without the dashes of the title row
  std::vector<BodyItem> body;
};

using CreditRows = std::array<std::string, kCreditRowCount>;  // code page 437

struct Collection {
  std::array<Piece, kPieceCount> pieces;  // in menu order
  CreditRows credits;
};

// Reads one piece file; nullopt when it has no title line or holds text
// that is not UTF-8 or has no code page 437 glyph.
std::optional<Piece> ParsePiece(std::string_view utf8);

// Reads the credits file; nullopt unless it is exactly four such rows.
std::optional<CreditRows> ParseCredits(std::string_view utf8);

// The built-in collection, converted once. The content tests make sure it
// converts; should it still fail, this throws std::runtime_error.
const Collection& TheCollection();

}  // namespace litview
