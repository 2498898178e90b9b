#include "net/HostAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace zeltrak::net {

bool IsLoopback(std::uint32_t address) { return (address >> 24) == 127; }

std::uint32_t ChooseHostAddress(const std::vector<std::uint32_t>& resolved,
                                const std::vector<InterfaceAddress>& interfaces) {
  for (const std::uint32_t address : resolved) {
    if (!IsLoopback(address)) return address;
  }
  for (const InterfaceAddress& candidate : interfaces) {
    if (candidate.up && !IsLoopback(candidate.address)) return candidate.address;
  }
  return resolved.front();
}

std::vector<InterfaceAddress> InterfaceAddresses() {
  std::vector<InterfaceAddress> addresses;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    addresses.push_back(
        InterfaceAddress{ntohl(ipv4->sin_addr.s_addr), (entry->ifa_flags & IFF_UP) != 0});
  }
  ::freeifaddrs(list);
  return addresses;
}

}  // namespace zeltrak::net
