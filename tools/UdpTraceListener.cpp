#include "tools/UdpTraceListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace zeltrak::tools {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

std::string SystemText(int error) { return std::strerror(error); }

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Errors that say the socket itself is unusable, as opposed to a passing condition.
bool IsLasting(int error) {
  return error == EBADF || error == EFAULT || error == EINVAL || error == ENOTSOCK;
}

}  // namespace

ListenResult ListenAndTrace(int port, const std::string& bindAddress, net::SenderFilter& filter,
                            osc::DatagramWalker& walker, osc::ArgumentSlots& slots, LineBuffer& out,
                            ActionPrinter& handler) {
  // The stop signals stay blocked except while waiting, so none slips in between the check
  // and the wait.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigset_t waitMask;
  sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGTERM);
  struct sigaction onStop {};
  onStop.sa_handler = RequestStop;
  sigemptyset(&onStop.sa_mask);
  sigaction(SIGINT, &onStop, nullptr);
  sigaction(SIGTERM, &onStop, nullptr);

  const Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0) return {1, "cannot open a UDP socket: " + SystemText(errno)};
  // The same 4 MiB the window program asks for, so a burst it would hold is not dropped here;
  // only privileged processes may pass the system's limit, everyone else gets what it allows.
  const int receiveBufferBytes = kReceiveBufferBytes;
  if (::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVBUFFORCE, &receiveBufferBytes,
                   sizeof receiveBufferBytes) != 0) {
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes,
                 sizeof receiveBufferBytes);
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (!bindAddress.empty() && ::inet_pton(AF_INET, bindAddress.c_str(), &local.sin_addr) != 1) {
    return {1, "cannot listen on '" + bindAddress + "': not an IPv4 address"};
  }
  local.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    return {1, "cannot bind UDP port " + std::to_string(port) +
                   (bindAddress.empty() ? std::string() : " on " + bindAddress) + ": " +
                   SystemText(errno)};
  }
  socklen_t localLength = sizeof local;
  ::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&local), &localLength);
  std::fprintf(stderr, "zeltrak-trace: listening on UDP port %d\n", ntohs(local.sin_port));
  std::fflush(stderr);

  std::array<std::uint8_t, kReceiveBufferSize> buffer{};
  char senderText[INET_ADDRSTRLEN] = {};
  while (stopRequested == 0) {
    pollfd ready{socket.fd(), POLLIN, 0};
    const int polled = ::ppoll(&ready, 1, nullptr, &waitMask);
    if (polled < 0) {
      if (errno == EINTR) continue;
      return {1, "cannot wait for datagrams: " + SystemText(errno)};
    }

    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    // MSG_TRUNC makes the call tell the datagram's real length, so an oversized one shows.
    const ssize_t length =
        ::recvfrom(socket.fd(), buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                   reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (length < 0) {
      if (IsLasting(errno)) return {1, "cannot receive: " + SystemText(errno)};
      continue;
    }
    // Empty and oversized datagrams are dropped whole; reception goes on.
    if (length == 0 || static_cast<std::size_t>(length) > buffer.size()) continue;
    const std::uint32_t senderAddress = ntohl(sender.sin_addr.s_addr);
    const net::SenderFilter::Verdict verdict = filter.Check(senderAddress);
    if (verdict != net::SenderFilter::Verdict::kAllowed) {
      const std::string note = net::SenderFilter::Note(verdict, senderAddress);
      if (!note.empty()) std::fprintf(stderr, "zeltrak-trace: %s\n", note.c_str());
      continue;
    }

    ::inet_ntop(AF_INET, &sender.sin_addr, senderText, sizeof senderText);
    osc::DatagramStream stream(buffer.data(), static_cast<std::size_t>(length));
    walker.Walk(stream, {senderText, ntohs(sender.sin_port)}, slots, out, handler);
    out.FlushTo(stdout);
  }
  return {0, {}};
}

}  // namespace zeltrak::tools
