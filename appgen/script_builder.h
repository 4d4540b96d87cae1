#pragma once
// Builds a screen script in code, for screens whose layout comes from a
// table (the key prompts at their three places, the question pages). Every
// text it is given must outlive the script.
#include <optional>
#include <string_view>
#include <vector>

#include "script.h"

namespace appgen {

class ScriptBuilder {
 public:
  static constexpr std::optional<int> kUnchanged = std::nullopt;

  ScriptBuilder& Colour(std::optional<int> foreground, std::optional<int> background = kUnchanged) {
    ops_.push_back(SetColourOp{foreground, background});
    return *this;
  }
  // A move followed by a text item.
  ScriptBuilder& Write(int row, int column, std::string_view cp437) {
    return Move(row, column).Text(cp437);
  }
  // A text item at the cursor; then the cursor goes to the next row.
  ScriptBuilder& Text(std::string_view cp437) {
    ops_.push_back(TextOp{cp437});
    return *this;
  }
  ScriptBuilder& Move(int row, int column) {
    ops_.push_back(MoveOp{row, column});
    return *this;
  }
  ScriptBuilder& Cursor(bool shown) {
    ops_.push_back(CursorOp{shown});
    return *this;
  }
  ScriptBuilder& WaitKey() {
    ops_.push_back(WaitKeyOp{});
    return *this;
  }

  const std::vector<DrawOp>& Ops() const { return ops_; }

 private:
  std::vector<DrawOp> ops_;
};

}  // namespace appgen
