#pragma once
// Sends one datagram over and over to a loopback port at a steady rate.

#include <cstdint>
#include <vector>

namespace zeltrak::bench {

struct SendResult {
  int sent = 0;    // datagrams the system accepted
  int failed = 0;  // sendto calls that returned an error
  double seconds = 0;
};

// Keeps the running total on the schedule count/rate: sends what is due, then naps 100 us.
SendResult SendPaced(int port, const std::vector<std::uint8_t>& datagram, int count, int rate);

}  // namespace zeltrak::bench
