#include "locale/WireText.h"

#include <cstddef>

#include "locale/Windows1252.h"

namespace zeltrak::locale {

bool IsWellFormedUtf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t size = bytes.size();
  while (i < size) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    // The range the first continuation byte must fall in; it rules out overlong forms,
    // surrogates and code points past U+10FFFF (the table of RFC 3629).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;  // a continuation byte, C0, C1 or F5 and up
    }
    if (size - i < length) return false;
    const auto first = static_cast<unsigned char>(bytes[i + 1]);
    if (first < low || first > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

void AppendUtf8FromWireText(std::string& out, std::string_view bytes) {
  if (IsWellFormedUtf8(bytes)) {
    out.append(bytes);
  } else {
    AppendUtf8FromWindows1252(out, bytes);
  }
}

}  // namespace zeltrak::locale
