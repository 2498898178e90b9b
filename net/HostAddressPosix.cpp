#include "net/HostAddress.h"

#include <arpa/inet.h>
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

}  // namespace zeltrak::net
