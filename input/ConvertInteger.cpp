#include "input/ConvertInteger.h"

#include <cstddef>
#include <cstdint>

namespace zeltrak::input {
namespace {

int DecimalDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::int32_t PositionOf(std::size_t index) { return static_cast<std::int32_t>(index + 1); }

}  // namespace

ConvertedInteger ConvertInteger(std::string_view text) {
  const std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length && text[i] == ' ') ++i;

  bool negative = false;
  bool hex = false;
  if (i < length) {
    const char c = text[i];
    if (c == '-') {
      negative = true;
      ++i;
    } else if (c == '+') {
      ++i;
    } else if (c == '$' || c == 'x' || c == 'X') {
      hex = true;
      ++i;
    } else if (c == '0' && i + 1 < length && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      hex = true;
      i += 2;
    }
  }

  // A sign or prefix (or nothing at all) with no digit after it stops one past the end.
  if (i >= length) return {0, PositionOf(length)};

  if (hex) {
    std::uint32_t value = 0;
    for (; i < length; ++i) {
      const int digit = HexDigit(text[i]);
      if (digit < 0 || value > 0x0FFFFFFFu) {
        return {static_cast<std::int32_t>(value), PositionOf(i)};
      }
      value = value * 16u + static_cast<std::uint32_t>(digit);
    }
    // Eight digits fill all 32 bits, which read as a signed number ("$FFFFFFFF" is -1).
    return {static_cast<std::int32_t>(value), 0};
  }

  // Wide enough for 214748364 * 10 + 9, so the final range test sees the true magnitude.
  std::int64_t magnitude = 0;
  for (; i < length; ++i) {
    const int digit = DecimalDigit(text[i]);
    if (digit < 0 || magnitude > 214748364) {
      return {static_cast<std::int32_t>(magnitude), PositionOf(i)};
    }
    magnitude = magnitude * 10 + digit;
  }
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  if (magnitude > limit) {
    // Out of range after the last digit: the value keeps its low 32 bits, without the sign.
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)), PositionOf(length)};
  }
  return {static_cast<std::int32_t>(negative ? -magnitude : magnitude), 0};
}

}  // namespace zeltrak::input
