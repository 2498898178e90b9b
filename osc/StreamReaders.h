#pragma once
// The four field readers, over the datagram's bytes in place. They never seek, fail or report:
// a datagram that runs out yields what the stream still had. Inline, so a walk keeps its
// stream in registers; the rare cut-short and odd cases are out of line.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "osc/DatagramStream.h"

namespace zeltrak::osc {

namespace detail {

inline std::uint32_t LoadBigEndian32(const std::uint8_t* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap32(value);
  return value;
}

// Memory order as ascending significance, whatever the host, so the first zero byte of a
// group is the word's lowest one.
inline std::uint32_t LoadLittleEndian32(const std::uint8_t* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

// The top bit set in each zero byte of the word; exact up to the lowest zero byte (higher
// ones may show false marks, which callers never look at).
inline std::uint32_t ZeroByteMask(std::uint32_t word) {
  return (word - 0x01010101u) & ~word & 0x80808080u;
}

// Fewer than 4 (8) bytes left, all taken: they fill the most significant positions.
std::uint32_t ReadShortBigEndian32(const std::uint8_t* next, std::size_t left);
std::uint64_t ReadShortBigEndian64(const std::uint8_t* next, std::size_t left);

// A string whose group holds non-zero bytes after its first zero: built in `scratch` from the
// bytes before the zero and the non-zero ones after it, up to `groupEnd`.
std::string_view GatherStragglers(const std::uint8_t* start, std::size_t zeroAt,
                                  const std::uint8_t* groupEnd, std::string& scratch);
// No zero in any whole group from `start` on: the string runs to the end of the datagram.
std::string_view ReadUnterminatedTail(const std::uint8_t* start, const std::uint8_t* end,
                                      std::string& scratch);

inline std::uint32_t ReadBigEndian32(DatagramStream& stream) {
  const std::uint8_t* const next = stream.Current();
  const std::size_t left = stream.Remaining();
  if (left >= 4) [[likely]] {
    stream.Skip(4);
    return LoadBigEndian32(next);
  }
  // At the end, as after a bundle's last element, the value is simply zero.
  if (left == 0) return 0;
  stream.SkipToEnd();
  return ReadShortBigEndian32(next, left);
}

}  // namespace detail

// Whole 4-byte groups up to and including the first group holding a zero byte; every
// non-zero byte read is kept (so "K","E",0,"Y" gives "KEY"). The result views the string
// where it lies in the datagram; only when its bytes are not in one piece there is it built
// in `scratch`, and then views that.
[[gnu::always_inline]] inline std::string_view ReadPaddedStringView(DatagramStream& stream,
                                                                    std::string& scratch) {
  const std::uint8_t* const start = stream.Current();
  const std::size_t size = stream.Remaining();
  // A group at a time, all four bytes looked at in one word.
  for (std::size_t at = 0; size - at >= 4; at += 4) {
    const std::uint32_t word = detail::LoadLittleEndian32(start + at);
    const std::uint32_t zeros = detail::ZeroByteMask(word);
    if (zeros == 0) continue;
    const std::size_t index = static_cast<std::size_t>(std::countr_zero(zeros)) >> 3;
    stream.Skip(at + 4);
    // The zero and the bytes after it in its group must all be zero.
    if ((word >> (8 * index)) == 0) [[likely]]
      return {reinterpret_cast<const char*>(start), at + index};
    return detail::GatherStragglers(start, at + index, start + at + 4, scratch);
  }
  stream.SkipToEnd();
  return detail::ReadUnterminatedTail(start, start + size, scratch);
}

void ReadPaddedString(DatagramStream& stream, std::string& out);  // `out` cleared first
std::string ReadPaddedString(DatagramStream& stream);

// Big-endian; delivered bytes fill the most significant positions, missing ones are zero.
inline std::int32_t ReadInt32BE(DatagramStream& stream) {
  return static_cast<std::int32_t>(detail::ReadBigEndian32(stream));
}
// Bit for bit, signalling NaNs included.
inline float ReadFloat32BE(DatagramStream& stream) {
  return std::bit_cast<float>(detail::ReadBigEndian32(stream));
}
inline std::int64_t ReadInt64BE(DatagramStream& stream) {
  const std::uint8_t* const next = stream.Current();
  const std::size_t left = stream.Remaining();
  if (left >= 8) [[likely]] {
    stream.Skip(8);
    return static_cast<std::int64_t>(std::uint64_t{detail::LoadBigEndian32(next)} << 32 |
                                     detail::LoadBigEndian32(next + 4));
  }
  stream.SkipToEnd();
  return static_cast<std::int64_t>(detail::ReadShortBigEndian64(next, left));
}

}  // namespace zeltrak::osc
