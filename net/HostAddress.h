#pragma once
// Which local IPv4 address the window shows as the one to send to, and which interface holds an
// address.

#include <cstdint>
#include <string>
#include <vector>

namespace zeltrak::net {

struct InterfaceAddress {
  std::uint32_t address = 0;  // host byte order
  bool up = false;
  std::uint32_t interfaceIndex = 0;  // the system's index of the interface; 0 when unknown
};

bool IsLoopback(std::uint32_t address);

// The first address the host name resolves to that is not a loopback address. A loopback
// address (Debian resolves its host name to 127.0.1.1) is no use to a sender on another
// machine, so when the resolution gives nothing else, the first non-loopback address of an
// interface that is up stands in; the loopback address only when there is none.
// `resolved` holds at least one address.
std::uint32_t ChooseHostAddress(const std::vector<std::uint32_t>& resolved,
                                const std::vector<InterfaceAddress>& interfaces);

// The index of the interface that holds `address`; 0 when none does.
std::uint32_t InterfaceIndexOf(std::uint32_t address,
                               const std::vector<InterfaceAddress>& interfaces);

// The IPv4 addresses of this machine's interfaces, in the system's order.
std::vector<InterfaceAddress> InterfaceAddresses();

// This machine's host name; empty when the system cannot tell.
std::string HostName();

// The IPv4 addresses `name` resolves to, in the resolver's order. Throws SocketError with the
// Winsock code: 11001 for an unknown name, 11002 for a passing failure, 11003 for any other
// (no IPv4 address among the answers included).
std::vector<std::uint32_t> ResolveIPv4(const std::string& name);

// The host name a reverse lookup gives for `address` (host byte order); empty when there is
// none. May block for as long as the resolver waits, so never call it on the GUI thread.
std::string ReverseLookup(std::uint32_t address);

}  // namespace zeltrak::net
