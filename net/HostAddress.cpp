#include "net/HostAddress.h"

// The host name and the resolver are the same Berkeley calls on every system, from different
// headers; the interfaces are listed by HostAddressPosix.cpp or HostAddressWindows.cpp.
#include "SocketSystem.h"
#ifndef _WIN32
#include <netdb.h>
#include <unistd.h>
#endif

#include "net/SocketError.h"

namespace zeltrak::net {

namespace {

// Winsock numbering of the resolver's failures; none of them has a text in the table.
constexpr int kHostNotFound = 11001;
constexpr int kTryAgain = 11002;
constexpr int kNoRecovery = 11003;

}  // namespace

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

std::uint32_t InterfaceIndexOf(std::uint32_t address,
                               const std::vector<InterfaceAddress>& interfaces) {
  for (const InterfaceAddress& candidate : interfaces) {
    if (candidate.address == address) return candidate.interfaceIndex;
  }
  return 0;
}

std::string HostName() {
  // A failure to start shows in the calls that follow.
  system::StartSockets();
  char name[256] = {};
  if (::gethostname(name, static_cast<int>(sizeof name - 1)) != 0) return std::string();
  return std::string(name);
}

std::vector<std::uint32_t> ResolveIPv4(const std::string& name) {
  // A failure to start shows in the calls that follow.
  system::StartSockets();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* results = nullptr;
  const int status = ::getaddrinfo(name.c_str(), nullptr, &hints, &results);
  if (status != 0 || results == nullptr) {
    const int code = status == EAI_NONAME  ? kHostNotFound
                     : status == EAI_AGAIN ? kTryAgain
                                           : kNoRecovery;
    throw SocketError(code, SocketErrorText(code));
  }
  std::vector<std::uint32_t> resolved;
  for (const addrinfo* entry = results; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) continue;
    resolved.push_back(
        ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr));
  }
  ::freeaddrinfo(results);
  if (resolved.empty()) throw SocketError(kNoRecovery, SocketErrorText(kNoRecovery));
  return resolved;
}

}  // namespace zeltrak::net
