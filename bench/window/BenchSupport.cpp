/*
 * Builds an OSC cursor message and reads a UDP socket's drop count and the load averages from
 * Linux's /proc, opening the table anew on each call.
 */
#include "bench/window/BenchSupport.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zeltrak::bench {

void AppendFloat(std::vector<std::uint8_t>& datagram, float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  for (int shift = 24; shift >= 0; shift -= 8) {
    datagram.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
}

std::vector<std::uint8_t> CursorDatagram(float x, float y) {
  std::vector<std::uint8_t> d = {'/', 'C', 'U', 'R', 'S', 'O', 'R', 0, ',', 'f', 'f', 0};
  AppendFloat(d, x);
  AppendFloat(d, y);
  return d;
}

long SocketDrops(int port) {
  std::ifstream table("/proc/net/udp");
  std::string line;
  std::getline(table, line);  // header
  // The kernel writes the local address as hex IP:PORT, so port 9000 is sought as ":2328"; five
  // characters and the terminator fit in eight.
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local;
    fields >> slot >> local;
    if (local.size() < 5 || local.substr(local.size() - 5) != wanted) continue;
    // The drop count is the row's last column, so reading to the end finds it without counting
    // columns.
    std::string field, last;
    while (fields >> field) last = field;
    return std::stol(last);
  }
  // No row has this port, which keeps a missing socket apart from one with zero drops.
  return -1;
}

std::string LoadAverage() {
  std::ifstream load("/proc/loadavg");
  std::string a, b, c;
  load >> a >> b >> c;
  return a + " " + b + " " + c;
}

}  // namespace zeltrak::bench
