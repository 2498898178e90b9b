#include "net/HostAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace zeltrak::net {

std::vector<InterfaceAddress> InterfaceAddresses() {
  std::vector<InterfaceAddress> addresses;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    // A labelled address is named after its label ("eth0:1"), which the system reads as its
    // interface's name.
    addresses.push_back(InterfaceAddress{ntohl(ipv4->sin_addr.s_addr),
                                         (entry->ifa_flags & IFF_UP) != 0,
                                         ::if_nametoindex(entry->ifa_name)});
  }
  ::freeifaddrs(list);
  return addresses;
}

std::string ReverseLookup(std::uint32_t address) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr.s_addr = htonl(address);
  char host[NI_MAXHOST] = {};
  // A name only: the dotted address is shown anyway.
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&peer), sizeof peer, host, sizeof host,
                  nullptr, 0, NI_NAMEREQD) != 0) {
    return std::string();
  }
  return std::string(host);
}

}  // namespace zeltrak::net
