#pragma once
// The other end of the wire for the tests of the UDP service and the window: a plain sender on
// 127.0.0.1, plus probes of which ports are taken and how many descriptors the process holds.

#include <cstdint>
#include <vector>

namespace zeltrak::net::testing {

using Bytes = std::vector<std::uint8_t>;

// A UDP socket bound to a loopback address (127.0.0.1 unless told; any 127.x.y.z works without
// set-up) on a port of the system's choice.
class LoopbackSender {
 public:
  explicit LoopbackSender(std::uint32_t fromAddress = 0x7F000001);
  ~LoopbackSender();
  LoopbackSender(const LoopbackSender&) = delete;
  LoopbackSender& operator=(const LoopbackSender&) = delete;

  int Port() const { return port_; }
  // Sends one datagram to 127.0.0.1:port (or another loopback address); loopback queues it at
  // the receiver before returning.
  void SendTo(int port, const Bytes& datagram, std::uint32_t toAddress = 0x7F000001) const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A UDP socket holding a port on all local addresses, the way another program would; port 0
// takes any free one.
class PortBlocker {
 public:
  explicit PortBlocker(int port);
  ~PortBlocker();
  PortBlocker(const PortBlocker&) = delete;
  PortBlocker& operator=(const PortBlocker&) = delete;

  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port that was free a moment ago.
int FreeUdpPort();
// Whether a fresh socket could bind the port on all local addresses right now.
bool UdpPortIsFree(int port);
int OpenDescriptorCount();

}  // namespace zeltrak::net::testing
