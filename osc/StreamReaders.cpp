#include "osc/StreamReaders.h"

#include <cstring>

namespace zeltrak::osc {

void ReadPaddedString(DatagramStream& stream, std::string& out) {
  const std::uint8_t* bytes = stream.Current();
  const std::size_t left = stream.Remaining();
  if (left == 0) {
    out.clear();
    return;
  }
  const void* zero = std::memchr(bytes, 0, left);
  if (zero == nullptr) {
    // No terminator: every remaining byte is part of the string.
    out.assign(reinterpret_cast<const char*>(bytes), left);
    stream.Skip(left);
    return;
  }
  const std::size_t zeroAt =
      static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes);
  // The string takes whole groups of four, up to and including the group with the first zero.
  std::size_t groupEnd = (zeroAt / 4 + 1) * 4;
  if (groupEnd > left) groupEnd = left;
  out.assign(reinterpret_cast<const char*>(bytes), zeroAt);
  // Non-zero bytes after the terminator in the same group still belong to the string.
  for (std::size_t i = zeroAt + 1; i < groupEnd; ++i) {
    if (bytes[i] != 0) out.push_back(static_cast<char>(bytes[i]));
  }
  stream.Skip(groupEnd);
}

std::string ReadPaddedString(DatagramStream& stream) {
  std::string out;
  ReadPaddedString(stream, out);
  return out;
}

namespace {

// Reads up to N bytes big-endian; missing low-order bytes stay zero.
template <std::size_t N>
std::uint64_t ReadBigEndian(DatagramStream& stream) {
  std::uint8_t buffer[N] = {};
  stream.Read(buffer, N);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < N; ++i) value = (value << 8) | buffer[i];
  return value;
}

}  // namespace

std::int32_t ReadInt32BE(DatagramStream& stream) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadBigEndian<4>(stream)));
}

float ReadFloat32BE(DatagramStream& stream) {
  const auto bits = static_cast<std::uint32_t>(ReadBigEndian<4>(stream));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::int64_t ReadInt64BE(DatagramStream& stream) {
  return static_cast<std::int64_t>(ReadBigEndian<8>(stream));
}

}  // namespace zeltrak::osc
