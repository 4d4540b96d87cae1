#pragma once
// Enter as callers' terminals send it. A telnet client sends CR LF or
// CR NUL, a raw terminal a lone CR, and a terminal the board left with CR
// turned into LF a lone LF; each is one Enter (CR) for the programs, which
// read LF as Ctrl+Enter. Pure, and a pair split across reads stays one.
#include <string>
#include <string_view>

namespace console {

class EnterFolding {
 public:
  // Appends `input` to `out` with every Enter as one CR.
  void Feed(std::string_view input, std::string& out);

 private:
  bool afterCr_ = false;  // a LF or NUL right after a CR belongs to it
};

}  // namespace console
