#include "osc/StreamReaders.h"

#include <bit>

#include "osc/ReaderKernels.h"

namespace zeltrak::osc {

namespace {

// Runs a kernel over the stream's unread bytes and advances the stream by what it took.
template <typename Read>
auto OnStream(DatagramStream& stream, Read read) {
  kernel::ByteCursor cursor{stream.Current(), stream.Current() + stream.Remaining()};
  const std::uint8_t* const start = cursor.next;
  auto result = read(cursor);
  stream.Skip(static_cast<std::size_t>(cursor.next - start));
  return result;
}

}  // namespace

void ReadPaddedString(DatagramStream& stream, std::string& out) {
  const std::string_view text =
      OnStream(stream, [&](kernel::ByteCursor& c) { return kernel::ReadPaddedStringView(c, out); });
  if (text.data() != out.data()) out.assign(text);
}

std::string ReadPaddedString(DatagramStream& stream) {
  std::string out;
  ReadPaddedString(stream, out);
  return out;
}

std::int32_t ReadInt32BE(DatagramStream& stream) {
  return static_cast<std::int32_t>(OnStream(stream, kernel::ReadBigEndian32));
}

float ReadFloat32BE(DatagramStream& stream) {
  return std::bit_cast<float>(OnStream(stream, kernel::ReadBigEndian32));
}

std::int64_t ReadInt64BE(DatagramStream& stream) {
  return static_cast<std::int64_t>(OnStream(stream, kernel::ReadBigEndian64));
}

}  // namespace zeltrak::osc
