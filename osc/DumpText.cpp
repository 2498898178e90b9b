#include "osc/TraceText.h"

namespace zeltrak::osc {

void AppendDumpLine(std::string& out, const std::uint8_t bytes[4]) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t b = bytes[i];
    out += b >= 0x10 ? kHex[b >> 4] : ' ';
    out += kHex[b & 0x0F];
    out += ' ';
  }
  out += "- ";
  // Control bytes show as dots; every other byte stands for itself.
  for (int i = 0; i < 4; ++i) out += bytes[i] < 0x20 ? '.' : static_cast<char>(bytes[i]);
  out += ' ';
}

}  // namespace zeltrak::osc
