#pragma once
// The readers' algorithms as inline functions over a plain byte cursor, shared by the public
// readers and the walker's hot path so both read fields the same way.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zeltrak::osc::kernel {

// The unread bytes of a datagram.
struct ByteCursor {
  const std::uint8_t* next;
  const std::uint8_t* end;
  std::size_t Left() const { return static_cast<std::size_t>(end - next); }
};

inline std::uint32_t LoadBigEndian32(const std::uint8_t* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
  return value;
}

// A mask with the top bit set in each zero byte of the word, exact up to the first zero
// byte (later bytes may show false marks, which the callers never look at).
inline std::uint32_t ZeroByteMask(std::uint32_t word) {
  return (word - 0x01010101u) & ~word & 0x80808080u;
}

// Fewer than N bytes left: they fill the most significant positions, the rest stay zero.
template <std::size_t N>
std::uint64_t ReadShortBigEndian(ByteCursor& cursor) {
  std::uint8_t buffer[N] = {};
  const std::size_t take = cursor.Left() < N ? cursor.Left() : N;
  if (take != 0) std::memcpy(buffer, cursor.next, take);
  cursor.next += take;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < N; ++i) value = (value << 8) | buffer[i];
  return value;
}

inline std::uint32_t ReadBigEndian32(ByteCursor& cursor) {
  if (cursor.Left() >= 4) [[likely]] {
    const std::uint32_t value = LoadBigEndian32(cursor.next);
    cursor.next += 4;
    return value;
  }
  return static_cast<std::uint32_t>(ReadShortBigEndian<4>(cursor));
}

inline std::uint64_t ReadBigEndian64(ByteCursor& cursor) {
  if (cursor.Left() >= 8) [[likely]] {
    const std::uint64_t high = LoadBigEndian32(cursor.next);
    const std::uint64_t low = LoadBigEndian32(cursor.next + 4);
    cursor.next += 8;
    return high << 32 | low;
  }
  return ReadShortBigEndian<8>(cursor);
}

// The padded string: whole groups of four up to and including the first group that holds a
// zero byte, keeping every non-zero byte. Returns a view into the datagram when the string's
// bytes lie there in one piece (the usual case), else builds it in `scratch` and views that.
[[gnu::always_inline]] inline std::string_view ReadPaddedStringView(ByteCursor& cursor,
                                                                    std::string& scratch) {
  const std::uint8_t* const start = cursor.next;
  const char* const text = reinterpret_cast<const char*>(start);
  for (const std::uint8_t* group = start; cursor.end - group >= 4; group += 4) {
    std::uint32_t word;
    std::memcpy(&word, group, sizeof word);
    const std::uint32_t zeros = ZeroByteMask(word);
    if (zeros == 0) continue;
    cursor.next = group + 4;
    std::size_t zeroAt = static_cast<std::size_t>(group - start);
    bool stragglers = false;  // non-zero bytes after the first zero of the group
    if constexpr (std::endian::native == std::endian::little) {
      // Memory order is ascending significance: the lowest mark is the first zero.
      const int index = std::countr_zero(zeros) >> 3;
      zeroAt += static_cast<std::size_t>(index);
      stragglers = index < 3 && (word >> (8 * (index + 1))) != 0;
    } else {
      while (start[zeroAt] != 0) ++zeroAt;
      for (const std::uint8_t* b = start + zeroAt + 1; b < group + 4; ++b) {
        stragglers = stragglers || *b != 0;
      }
    }
    if (!stragglers) [[likely]]
      return {text, zeroAt};
    // They still belong to the string.
    scratch.assign(text, zeroAt);
    for (const std::uint8_t* b = start + zeroAt + 1; b < group + 4; ++b) {
      if (*b != 0) scratch.push_back(static_cast<char>(*b));
    }
    return scratch;
  }
  // No zero in any whole group: the string runs into the short last group or to the end.
  const std::size_t size = static_cast<std::size_t>(cursor.end - start);
  const std::uint8_t* b = start + size / 4 * 4;
  cursor.next = cursor.end;
  while (b < cursor.end && *b != 0) ++b;
  const std::size_t firstZero = static_cast<std::size_t>(b - start);
  while (b < cursor.end && *b == 0) ++b;
  if (b == cursor.end) return {text, firstZero};
  scratch.assign(text, firstZero);
  for (; b < cursor.end; ++b) {
    if (*b != 0) scratch.push_back(static_cast<char>(*b));
  }
  return scratch;
}

}  // namespace zeltrak::osc::kernel
