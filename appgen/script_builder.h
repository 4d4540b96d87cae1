#pragma once
// Builds a screen script in code, for screens whose layout comes from a
// table (the key prompts at their three places, the question pages). Every
// text it is given must outlive the script.
#include <string_view>
#include <vector>

#include "script.h"

namespace appgen {

class ScriptBuilder {
 public:
  static constexpr int kUnchanged = -1;

  ScriptBuilder& Colour(int foreground, int background = kUnchanged) {
    ops_.push_back(DrawOp{DrawOp::Kind::kSetColour, Narrow(foreground), Narrow(background)});
    return *this;
  }
  // A move followed by a text item.
  ScriptBuilder& Write(int row, int column, std::string_view cp437) {
    return Move(row, column).Text(cp437);
  }
  // A text item at the cursor; then the cursor goes to the next row.
  ScriptBuilder& Text(std::string_view cp437) {
    ops_.push_back(DrawOp{DrawOp::Kind::kText, -1, -1, cp437});
    return *this;
  }
  ScriptBuilder& Move(int row, int column) {
    ops_.push_back(DrawOp{DrawOp::Kind::kMove, Narrow(row), Narrow(column)});
    return *this;
  }
  ScriptBuilder& Cursor(bool shown) {
    ops_.push_back(DrawOp{DrawOp::Kind::kCursor, Narrow(shown ? 1 : 0)});
    return *this;
  }
  ScriptBuilder& WaitKey() {
    ops_.push_back(DrawOp{DrawOp::Kind::kWaitKey});
    return *this;
  }

  const std::vector<DrawOp>& Ops() const { return ops_; }

 private:
  static std::int16_t Narrow(int value) { return static_cast<std::int16_t>(value); }

  std::vector<DrawOp> ops_;
};

}  // namespace appgen
