#pragma once
// One datagram's bytes from a file, for zeltrak-trace. Whatever the path names, the read ends
// at once with the bytes or with a reason: it never blocks, and never holds more than one
// datagram's worth of memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zeltrak::tools {

// The largest UDP payload over IPv4; a longer file cannot be one datagram.
inline constexpr std::size_t kLargestDatagram = 65507;

// Fills `bytes` with the file's contents and returns an empty string, or returns why the file
// cannot be read as one datagram (a directory, a FIFO, a device, an unreadable or too long
// file).
std::string ReadDatagramFile(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace zeltrak::tools
