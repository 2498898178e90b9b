#pragma once
// What the window benches share: the datagrams they send and what they read from /proc.

#include <cstdint>
#include <string>
#include <vector>

namespace zeltrak::bench {

// Appends a float as OSC writes it (big-endian).
void AppendFloat(std::vector<std::uint8_t>& datagram, float f);
// "/CURSOR ,ff x y": 20 bytes.
std::vector<std::uint8_t> CursorDatagram(float x, float y);
// The receive-buffer drops of the socket bound to `port`, from /proc/net/udp (-1: not found).
long SocketDrops(int port);
// The machine's load averages over 1, 5 and 15 minutes.
std::string LoadAverage();

}  // namespace zeltrak::bench
