#include "pieces.h"

#include <stdexcept>
#include <string>

#include "cp437.h"
#include "litview_content.h"

namespace litview {
namespace {

// Lines of a file; a final line end closes the last line rather than
// starting an empty one.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Control characters would reach the screen as pictures (a stray carriage
// return as a note glyph), so they count as unconvertible.
std::optional<std::string> LineToCp437(std::string_view utf8) {
  for (char character : utf8) {
    if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F) return std::nullopt;
  }
  return console::Utf8ToCp437(utf8);
}

std::optional<BodyItem> ParseBodyItem(std::string_view line) {
  if (line == kPauseMarker) return BodyItem{BodyItem::Kind::kPause, {}};
  if (line.empty()) return BodyItem{BodyItem::Kind::kEmpty, {}};
  std::optional<std::string> text = LineToCp437(line);
  if (!text) return std::nullopt;
  return BodyItem{BodyItem::Kind::kText, std::move(*text)};
}

Collection LoadCollection() {
  const std::array<std::string_view, kPieceCount> pieceFiles = {
      litview_piece1_morrowgate,     litview_piece2_iron_orchard, litview_piece3_undertow,
      litview_piece4_glass_meridian, litview_piece5_paper_crowns, litview_piece6_salt_lantern,
  };
  Collection collection;
  for (std::size_t index = 0; index < kPieceCount; ++index) {
    std::optional<Piece> piece = ParsePiece(pieceFiles[index]);
    if (!piece) {
      throw std::runtime_error("built-in piece " + std::to_string(index + 1) + " is unreadable");
    }
    collection.pieces[index] = std::move(*piece);
  }
  std::optional<CreditRows> credits = ParseCredits(litview_credits);
  if (!credits) throw std::runtime_error("built-in credits are unreadable");
  collection.credits = std::move(*credits);
  return collection;
}

}  // namespace

std::optional<Piece> ParsePiece(std::string_view utf8) {
  std::vector<std::string_view> lines = SplitLines(utf8);
  if (lines.empty()) return std::nullopt;
  std::optional<std::string> title = LineToCp437(lines.front());
  if (!title || title->empty()) return std::nullopt;
  Piece piece{std::move(*title), {}};
  for (std::size_t index = 1; index < lines.size(); ++index) {
    std::optional<BodyItem> item = ParseBodyItem(lines[index]);
    if (!item) return std::nullopt;
    piece.body.push_back(std::move(*item));
  }
  return piece;
}

std::optional<CreditRows> ParseCredits(std::string_view utf8) {
  std::vector<std::string_view> lines = SplitLines(utf8);
  if (lines.size() != kCreditRowCount) return std::nullopt;
  CreditRows rows;
  for (std::size_t index = 0; index < kCreditRowCount; ++index) {
    std::optional<std::string> row = LineToCp437(lines[index]);
    if (!row) return std::nullopt;
    rows[index] = std::move(*row);
  }
  return rows;
}

const Collection& TheCollection() {
  static const Collection collection = LoadCollection();
  return collection;
}

}  // namespace litview
