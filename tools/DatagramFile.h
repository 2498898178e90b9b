#pragma once
// One datagram's bytes from a file, for zeltrak-trace. Whatever the path names, the read ends
// at once with the bytes or with a reason: it never blocks, and never holds more than one
// datagram's worth of memory.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zeltrak::tools {

// The largest UDP payload over IPv4; a longer file cannot be one datagram.
inline constexpr std::size_t kLargestDatagram = 65507;

// Fills `bytes` with the file's contents and returns an empty string, or returns why the file
// cannot be read as one datagram (a directory, a FIFO, a device, an unreadable or too long
// file).
std::string ReadDatagramFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// The system's part of it: reads the regular file at `path` into `buffer` until the file ends
// or the buffer is full, and says how much in `filled`; or returns why it cannot, without
// blocking (a directory, a FIFO, a device, or the system's reason).
std::string ReadRegularFile(const std::string& path, std::span<std::uint8_t> buffer,
                            std::size_t& filled);

}  // namespace zeltrak::tools
