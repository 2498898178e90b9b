// Sends one OSC message from a chosen local address, which oscsend cannot do:
//   osc_from FROM_ADDR TO_ADDR PORT OSC_ADDRESS [TYPES [ARG...]]   (types i, f, s)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An OSC string ends in at least one zero byte and fills whole groups of four. The padding is
// counted from the size of the whole buffer, so the buffer must already be a multiple of four long
// on entry. "/CURSOR" has 7 bytes and takes 8; a text of 4 bytes also takes 8.
void AddString(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  while (out.size() % 4 != 0) out.push_back(0);
}

// Shifts put the high byte first, as OSC wants, whatever the byte order of the machine.
void AddWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(word >> shift));
}

sockaddr_in Address(const char* text, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // inet_pton takes dotted numbers, not host names, so "localhost" ends the program here.
  if (inet_pton(AF_INET, text, &address.sin_addr) != 1) {
    std::fprintf(stderr, "osc_from: bad address %s\n", text);
    std::exit(2);
  }
  return address;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: osc_from FROM TO PORT ADDRESS [TYPES [ARG...]]\n");
    return 2;
  }
  std::vector<std::uint8_t> message;
  AddString(message, argv[4]);
  const std::string types = argc > 5 ? argv[5] : "";
  AddString(message, "," + types);
  // Types "ff" need argc 8: six words up to the types, then one per letter. The second half lets a
  // call without TYPES through, where argc is 5. After this check argv[6 + i] exists for every
  // type letter.
  if (argc != 6 + static_cast<int>(types.size()) && !(argc == 5 && types.empty())) {
    std::fprintf(stderr, "osc_from: %zu arguments expected\n", types.size());
    return 2;
  }
  for (std::size_t i = 0; i < types.size(); ++i) {
    const char* arg = argv[6 + i];
    if (types[i] == 'i') {
      AddWord(message, static_cast<std::uint32_t>(std::strtol(arg, nullptr, 10)));
    } else if (types[i] == 'f') {
      const float value = std::strtof(arg, nullptr);
      std::uint32_t bits = 0;
      // The bits are copied, not converted: 1.0 goes out as 0x3F800000, where a cast would send 1.
      std::memcpy(&bits, &value, sizeof bits);
      AddWord(message, bits);
    } else if (types[i] == 's') {
      AddString(message, arg);
    } else {
      std::fprintf(stderr, "osc_from: type %c unknown\n", types[i]);
      return 2;
    }
  }

  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  // Port 0 leaves the source port to the kernel; the caller picks just the source address.
  const sockaddr_in from = Address(argv[1], 0);
  const sockaddr_in to = Address(argv[2], std::atoi(argv[3]));
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
    std::perror("osc_from: bind");
    return 1;
  }
  if (sendto(fd, message.data(), message.size(), 0, reinterpret_cast<const sockaddr*>(&to),
             sizeof to) != static_cast<ssize_t>(message.size())) {
    std::perror("osc_from: sendto");
    return 1;
  }
  close(fd);
  return 0;
}
