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
inline std::uint64_t ZeroByteMask(std::uint64_t word) {
  return (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
}

// Fewer than N bytes left, all of which are taken: they fill the most significant positions,
// the rest stay zero.
template <std::size_t N>
[[gnu::noinline]] std::uint64_t ReadShortBigEndian(const std::uint8_t* next, std::size_t left) {
  std::uint8_t buffer[N] = {};
  if (left != 0) std::memcpy(buffer, next, left);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < N; ++i) value = (value << 8) | buffer[i];
  return value;
}

inline std::uint32_t ReadBigEndian32(ByteCursor& cursor) {
  const std::uint8_t* const next = cursor.next;
  if (cursor.Left() >= 4) [[likely]] {
    cursor.next = next + 4;
    return LoadBigEndian32(next);
  }
  cursor.next = cursor.end;
  return static_cast<std::uint32_t>(
      ReadShortBigEndian<4>(next, static_cast<std::size_t>(cursor.end - next)));
}

inline std::uint64_t ReadBigEndian64(ByteCursor& cursor) {
  const std::uint8_t* const next = cursor.next;
  if (cursor.Left() >= 8) [[likely]] {
    cursor.next = next + 8;
    return std::uint64_t{LoadBigEndian32(next)} << 32 | LoadBigEndian32(next + 4);
  }
  cursor.next = cursor.end;
  return ReadShortBigEndian<8>(next, static_cast<std::size_t>(cursor.end - next));
}

// The rare padded string whose group holds non-zero bytes after its first zero: they still
// belong to the string, so it is built in `scratch` from the bytes before the zero and the
// non-zero ones after it, up to `groupEnd`.
[[gnu::noinline]] inline std::string_view GatherStragglers(const std::uint8_t* start,
                                                           std::size_t zeroAt,
                                                           const std::uint8_t* groupEnd,
                                                           std::string& scratch) {
  scratch.assign(reinterpret_cast<const char*>(start), zeroAt);
  for (const std::uint8_t* b = start + zeroAt + 1; b < groupEnd; ++b) {
    if (*b != 0) scratch.push_back(static_cast<char>(*b));
  }
  return scratch;
}

// No zero in any whole group from `start` on: the string runs into the short last group or to
// the end of the datagram. Rare, so kept out of the callers' way.
[[gnu::noinline]] inline std::string_view ReadUnterminatedTail(const std::uint8_t* start,
                                                               const std::uint8_t* end,
                                                               std::string& scratch) {
  const char* const text = reinterpret_cast<const char*>(start);
  const std::size_t size = static_cast<std::size_t>(end - start);
  const std::uint8_t* b = start + size / 4 * 4;
  while (b < end && *b != 0) ++b;
  const std::size_t firstZero = static_cast<std::size_t>(b - start);
  while (b < end && *b == 0) ++b;
  if (b == end) return {text, firstZero};
  scratch.assign(text, firstZero);
  for (; b < end; ++b) {
    if (*b != 0) scratch.push_back(static_cast<char>(*b));
  }
  return scratch;
}

// The padded string: whole groups of four up to and including the first group that holds a
// zero byte, keeping every non-zero byte. Returns a view into the datagram when the string's
// bytes lie there in one piece (the usual case), else builds it in `scratch` and views that.
[[gnu::always_inline]] inline std::string_view ReadPaddedStringView(ByteCursor& cursor,
                                                                    std::string& scratch) {
  const std::uint8_t* const start = cursor.next;
  const char* const text = reinterpret_cast<const char*>(start);
  const std::uint8_t* group = start;
  if constexpr (std::endian::native == std::endian::little) {
    // Two groups at a time while eight bytes are left. Memory order is ascending
    // significance, so the lowest mark is the first zero and the marks are exact up to it.
    for (; cursor.end - group >= 8; group += 8) {
      std::uint64_t word;
      std::memcpy(&word, group, sizeof word);
      const std::uint64_t zeros = ZeroByteMask(word);
      if (zeros == 0) continue;
      const auto index = static_cast<std::size_t>(std::countr_zero(zeros)) >> 3;
      const std::uint8_t* const groupEnd = group + (index | 3) + 1;
      cursor.next = groupEnd;
      const std::size_t zeroAt = static_cast<std::size_t>(group - start) + index;
      // The zero and the bytes after it up to the end of its group must all be zero.
      const std::uint64_t inGroup = index < 4 ? static_cast<std::uint32_t>(word) : word;
      if ((inGroup >> (8 * index)) == 0) [[likely]]
        return {text, zeroAt};
      return GatherStragglers(start, zeroAt, groupEnd, scratch);
    }
  }
  for (; cursor.end - group >= 4; group += 4) {
    std::uint32_t word;
    std::memcpy(&word, group, sizeof word);
    const std::uint32_t zeros = ZeroByteMask(word);
    if (zeros == 0) continue;
    cursor.next = group + 4;
    std::size_t zeroAt = static_cast<std::size_t>(group - start);
    bool stragglers = false;  // non-zero bytes after the first zero of the group
    if constexpr (std::endian::native == std::endian::little) {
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
    return GatherStragglers(start, zeroAt, group + 4, scratch);
  }
  cursor.next = cursor.end;
  return ReadUnterminatedTail(start, cursor.end, scratch);
}

}  // namespace zeltrak::osc::kernel
