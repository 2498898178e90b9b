#pragma once
// Plain UDP sockets on 127.0.0.1 for the window tests: a sender with a known port, a holder
// that keeps a port busy, and a probe that tells whether anyone is bound to a port.

#include <cstdint>
#include <vector>

namespace zeltrak::ui::test {

// A port nobody is bound to right now (the system's choice, released again).
int FreeUdpPort();
// True when a socket can be bound to the port on all local addresses, i.e. nobody listens.
bool UdpPortIsFree(int port);

class UdpPortHolder {
 public:
  explicit UdpPortHolder(int port);  // binds on all local addresses; port 0: any free one
  ~UdpPortHolder();
  UdpPortHolder(const UdpPortHolder&) = delete;
  UdpPortHolder& operator=(const UdpPortHolder&) = delete;
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class UdpSender {
 public:
  UdpSender();
  ~UdpSender();
  UdpSender(const UdpSender&) = delete;
  UdpSender& operator=(const UdpSender&) = delete;
  int Port() const { return port_; }
  // Sends one datagram to 127.0.0.1:port; false when the system refused it.
  bool Send(int port, const std::vector<std::uint8_t>& bytes);

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace zeltrak::ui::test
