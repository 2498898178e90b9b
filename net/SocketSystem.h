#pragma once
// Private to net/'s own files: where Winsock and POSIX sockets differ only in names, so the
// Berkeley-socket code they share is written once (DatagramSocket.cpp, HostAddress.cpp).

#include <cstdint>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#endif

#include "net/SocketError.h"

namespace zeltrak::net::system {

#ifdef _WIN32
using Native = SOCKET;
using AddressLength = int;
inline constexpr int kInvalidArgument = WSAEINVAL;
inline constexpr int kAddressInUse = WSAEADDRINUSE;
#else
using Native = int;
using AddressLength = socklen_t;
inline constexpr int kInvalidArgument = EINVAL;
inline constexpr int kAddressInUse = EADDRINUSE;
#endif

inline Native NativeOf(std::intptr_t handle) { return static_cast<Native>(handle); }

// Starts the system's sockets once per process where they need it (Winsock does, POSIX has
// nothing to start); 0, or the failure's code, on every call.
int StartSockets() noexcept;
// The last socket call's failure, in the system's own numbering.
int LastError();
// A failure in the system's own numbering as a SocketError: its Winsock code, `text` (when
// null, the table's text for the code) and the system's own words.
SocketError ErrorFor(int error, const char* text = nullptr);

}  // namespace zeltrak::net::system
