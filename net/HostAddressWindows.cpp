/*
 * Lists this machine's IPv4 addresses through the IP Helper API and asks the resolver for the host
 * name of one address. Addresses are in host byte order for callers and in network order inside
 * the socket structures, so both functions convert. Failures are not told apart: they come back as
 * an empty list or an empty string.
 */
#include "net/HostAddress.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After the socket headers, which it needs.
#include <iphlpapi.h>

namespace zeltrak::net {

std::vector<InterfaceAddress> InterfaceAddresses() {
  std::vector<InterfaceAddress> addresses;
  // The list's size is known only by asking; it may grow between two asks.
  std::vector<unsigned char> buffer;
  ULONG size = 16 * 1024;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  // On overflow the call writes the size it needs into `size`, and the next round resizes to that.
  // After a third overflow the result is still an error and the list stays empty.
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result = GetAdaptersAddresses(
        AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
        nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return addresses;
  // The entries point to one another inside `buffer`, which must stay unchanged during the walk.
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data());
       adapter != nullptr; adapter = adapter->Next) {
    const bool up = adapter->OperStatus == IfOperStatusUp;
    for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress;
         unicast != nullptr; unicast = unicast->Next) {
      const sockaddr* address = unicast->Address.lpSockaddr;
      if (address == nullptr || address->sa_family != AF_INET) continue;
      const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
      addresses.push_back(InterfaceAddress{ntohl(ipv4->sin_addr.s_addr), up, adapter->IfIndex});
    }
  }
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
