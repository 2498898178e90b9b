/*
 * Handles the readers' uncommon cases: numbers cut short by the datagram's end, and padded strings
 * with stray bytes or no zero in a whole group. The detail functions work on plain pointers and
 * move no stream position. Their string results are views into the datagram or the scratch buffer,
 * valid only while that memory stays unchanged.
 */
#include "osc/StreamReaders.h"

namespace zeltrak::osc {

namespace detail {

namespace {

// Needs left <= N, or the copy overruns the buffer. With N = 4, the two bytes 01 02 give
// 0x01020000.
template <std::size_t N>
std::uint64_t ReadShortBigEndian(const std::uint8_t* next, std::size_t left) {
  std::uint8_t buffer[N] = {};
  if (left != 0) std::memcpy(buffer, next, left);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < N; ++i) value = (value << 8) | buffer[i];
  return value;
}

}  // namespace

std::uint32_t ReadShortBigEndian32(const std::uint8_t* next, std::size_t left) {
  return static_cast<std::uint32_t>(ReadShortBigEndian<4>(next, left));
}

std::uint64_t ReadShortBigEndian64(const std::uint8_t* next, std::size_t left) {
  return ReadShortBigEndian<8>(next, left);
}

// The bytes "ab", 0, "c" with zeroAt 2 give "abc".
std::string_view GatherStragglers(const std::uint8_t* start, std::size_t zeroAt,
                                  const std::uint8_t* groupEnd, std::string& scratch) {
  scratch.assign(reinterpret_cast<const char*>(start), zeroAt);
  for (const std::uint8_t* b = start + zeroAt + 1; b < groupEnd; ++b) {
    if (*b != 0) scratch.push_back(static_cast<char>(*b));
  }
  return scratch;
}

std::string_view ReadUnterminatedTail(const std::uint8_t* start, const std::uint8_t* end,
                                      std::string& scratch) {
  const char* const text = reinterpret_cast<const char*>(start);
  const std::size_t size = static_cast<std::size_t>(end - start);
  // Only the short last group can still hold a zero.
  const std::uint8_t* b = start + size / 4 * 4;
  while (b < end && *b != 0) ++b;
  const std::size_t firstZero = static_cast<std::size_t>(b - start);
  while (b < end && *b == 0) ++b;
  // Only zeros followed, so the text is in one piece: "abcde", 0 gives a view of five bytes, while
  // "abcd", 0, "e" is joined in scratch.
  if (b == end) return {text, firstZero};
  scratch.assign(text, firstZero);
  for (; b < end; ++b) {
    if (*b != 0) scratch.push_back(static_cast<char>(*b));
  }
  return scratch;
}

}  // namespace detail

void ReadPaddedString(DatagramStream& stream, std::string& out) {
  const std::string_view text = ReadPaddedStringView(stream, out);
  // Text built in out is already in place; otherwise it is copied from the datagram.
  if (text.data() != out.data()) out.assign(text);
}

std::string ReadPaddedString(DatagramStream& stream) {
  std::string out;
  ReadPaddedString(stream, out);
  return out;
}

}  // namespace zeltrak::osc
