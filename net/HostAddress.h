#pragma once
// Which local IPv4 address the window shows as the one to send to.

#include <cstdint>
#include <vector>

namespace zeltrak::net {

struct InterfaceAddress {
  std::uint32_t address = 0;  // host byte order
  bool up = false;
};

bool IsLoopback(std::uint32_t address);

// The first address the host name resolves to that is not a loopback address. A loopback
// address (Debian resolves its host name to 127.0.1.1) is no use to a sender on another
// machine, so when the resolution gives nothing else, the first non-loopback address of an
// interface that is up stands in; the loopback address only when there is none.
// `resolved` holds at least one address.
std::uint32_t ChooseHostAddress(const std::vector<std::uint32_t>& resolved,
                                const std::vector<InterfaceAddress>& interfaces);

// The IPv4 addresses of this machine's interfaces, in the system's order.
std::vector<InterfaceAddress> InterfaceAddresses();

}  // namespace zeltrak::net
