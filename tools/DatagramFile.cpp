#include "tools/DatagramFile.h"

namespace zeltrak::tools {

std::string ReadDatagramFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // One byte more than a datagram can hold tells a file that is too long.
  bytes.resize(kLargestDatagram + 1);
  std::size_t filled = 0;
  if (std::string problem = ReadRegularFile(path, bytes, filled); !problem.empty()) {
    return problem;
  }
  if (filled > kLargestDatagram) {
    return "is longer than " + std::to_string(kLargestDatagram) +
           " bytes, the largest UDP datagram";
  }
  bytes.resize(filled);
  return std::string();
}

}  // namespace zeltrak::tools
