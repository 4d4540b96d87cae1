/*
 * Rewrites the stream byte by byte, carrying one flag between calls; CR LF LF gives two CRs.
 */
#include "enter_folding.h"

namespace console {

void EnterFolding::Feed(std::string_view input, std::string& out) {
  for (char byte : input) {
    bool pairsWithCr = afterCr_ && (byte == '\n' || byte == '\0');
    afterCr_ = byte == '\r';
    if (pairsWithCr) continue;
    out += byte == '\n' ? '\r' : byte;
  }
}

}  // namespace console
