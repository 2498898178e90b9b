// The peer of the Wine flood bench: the least a Windows program can do to take datagrams, so
// that what Wine itself allows is measured in the same run as zeltrak.exe.
//   winsock_peer PORT MODE
// MODE blocking: recvfrom on a blocking socket in a loop; evented: a non-blocking socket whose
// event is waited for (WSAWaitForMultipleEvents) before each run of recvfrom calls until none
// waits. Both ask for the same receive buffer as the window. Prints "ready" once bound, then,
// once no datagram came for two seconds after the first (or none at all within 60 s):
//   received N in S s, receive buffer B bytes
// where S runs from the first datagram to the last. Exit status 0, or 1 when the socket could
// not be made.

#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;  // as the window asks for
constexpr DWORD kIdleMs = 2000;
constexpr DWORD kFirstWithinMs = 60000;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: winsock_peer PORT blocking|evented\n");
    return 2;
  }
  const bool evented = std::strcmp(argv[2], "evented") == 0;
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 1;
  const SOCKET socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (socket == INVALID_SOCKET) return 1;
  int asked = kReceiveBufferBytes;
  setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&asked), sizeof asked);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<u_short>(std::atoi(argv[1])));
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return 1;
  int granted = 0;
  int grantedLength = sizeof granted;
  getsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&granted), &grantedLength);

  WSAEVENT event = WSA_INVALID_EVENT;
  if (evented) {
    event = WSACreateEvent();
    if (event == WSA_INVALID_EVENT || WSAEventSelect(socket, event, FD_READ) != 0) return 1;
  } else {
    DWORD timeout = kIdleMs;
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
  }
  std::printf("ready\n");
  std::fflush(stdout);

  char buffer[8192];
  long long received = 0;
  LARGE_INTEGER first{};
  LARGE_INTEGER last{};
  const ULONGLONG giveUp = GetTickCount64() + kFirstWithinMs;
  while (true) {
    if (evented) {
      const DWORD waited = WSAWaitForMultipleEvents(1, &event, FALSE, kIdleMs, FALSE);
      if (waited == WSA_WAIT_TIMEOUT) {
        if (received > 0 || GetTickCount64() > giveUp) break;
        continue;
      }
      WSANETWORKEVENTS happened{};
      WSAEnumNetworkEvents(socket, event, &happened);
      while (recvfrom(socket, buffer, sizeof buffer, 0, nullptr, nullptr) != SOCKET_ERROR) {
        if (received++ == 0) QueryPerformanceCounter(&first);
        QueryPerformanceCounter(&last);
      }
      continue;
    }
    if (recvfrom(socket, buffer, sizeof buffer, 0, nullptr, nullptr) == SOCKET_ERROR) {
      if (received > 0 || GetTickCount64() > giveUp) break;
      continue;
    }
    if (received++ == 0) QueryPerformanceCounter(&first);
    QueryPerformanceCounter(&last);
  }
  std::printf("received %lld in %.3f s, receive buffer %d bytes\n", received, Seconds(first, last),
              granted);
  closesocket(socket);
  return 0;
}
