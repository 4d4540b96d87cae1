#pragma once
// Virtual screen -> terminal escape sequences. Pure: it appends bytes to a
// string and keeps a front buffer of what the terminal shows.
#include <cstdint>
#include <optional>
#include <string>

#include "screen.h"

namespace console {

enum class ColourMode { kAnsi16, kTrueColour };

class Renderer {
 public:
  explicit Renderer(ColourMode mode);

  // Sent once when the program takes the terminal.
  std::string Start() const;
  // Appends what brings the terminal from the front buffer to `screen`;
  // nothing when nothing changed. Repaints everything after Invalidate().
  void Present(const Screen& screen, std::string& out);
  // Appends a one-line notice shown instead of the picture while the
  // terminal is smaller than 80 x 25; the next Present repaints everything.
  void PresentTooSmall(int rows, int columns, std::string& out);
  void Invalidate();
  // Sent when the program gives the terminal back: attributes reset,
  // autowrap on, cursor shown at the program's cursor.
  std::string Finish(const Screen& screen) const;

 private:
  ColourMode mode_;
};

}  // namespace console
