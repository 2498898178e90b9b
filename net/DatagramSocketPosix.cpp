// The datagram socket on Linux: BSD sockets, recvmmsg for batches, poll for the waiter.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "SocketSystem.h"
#include "net/DatagramSocket.h"
#include "net/SocketError.h"

namespace zeltrak::net {
namespace {

struct ErrnoCode {
  int err;
  int code;
};

// The Winsock numbers of the errno values a socket call can give; EAGAIN is EWOULDBLOCK and
// ENOTSUP is EOPNOTSUPP here.
constexpr ErrnoCode kWinsockCodes[] = {
    {EINTR, 10004},            // WSAEINTR
    {EBADF, 10009},            // WSAEBADF
    {EACCES, 10013},           // WSAEACCES
    {EPERM, 10013},            // WSAEACCES
    {EFAULT, 10014},           // WSAEFAULT
    {EINVAL, 10022},           // WSAEINVAL
    {EMFILE, 10024},           // WSAEMFILE
    {EWOULDBLOCK, 10035},      // WSAEWOULDBLOCK
    {EINPROGRESS, 10036},      // WSAEINPROGRESS
    {EALREADY, 10037},         // WSAEALREADY
    {ENOTSOCK, 10038},         // WSAENOTSOCK
    {EDESTADDRREQ, 10039},     // WSAEDESTADDRREQ
    {EMSGSIZE, 10040},         // WSAEMSGSIZE
    {EPROTOTYPE, 10041},       // WSAEPROTOTYPE
    {ENOPROTOOPT, 10042},      // WSAENOPROTOOPT
    {EPROTONOSUPPORT, 10043},  // WSAEPROTONOSUPPORT
    {ESOCKTNOSUPPORT, 10044},  // WSAESOCKTNOSUPPORT
    {EOPNOTSUPP, 10045},       // WSAEOPNOTSUPP
    {EPFNOSUPPORT, 10046},     // WSAEPFNOSUPPORT
    {EAFNOSUPPORT, 10047},     // WSAEAFNOSUPPORT
    {EADDRINUSE, 10048},       // WSAEADDRINUSE
    {EADDRNOTAVAIL, 10049},    // WSAEADDRNOTAVAIL
    {ENETDOWN, 10050},         // WSAENETDOWN
    {ENETUNREACH, 10051},      // WSAENETUNREACH
    {ENETRESET, 10052},        // WSAENETRESET
    {ECONNABORTED, 10053},     // WSAECONNABORTED
    {ECONNRESET, 10054},       // WSAECONNRESET
    {ENOBUFS, 10055},          // WSAENOBUFS
    {EISCONN, 10056},          // WSAEISCONN
    {ENOTCONN, 10057},         // WSAENOTCONN
    {ESHUTDOWN, 10058},        // WSAESHUTDOWN
    {ETOOMANYREFS, 10059},     // WSAETOOMANYREFS
    {ETIMEDOUT, 10060},        // WSAETIMEDOUT
    {ECONNREFUSED, 10061},     // WSAECONNREFUSED
    {ELOOP, 10062},            // WSAELOOP
    {ENAMETOOLONG, 10063},     // WSAENAMETOOLONG
    {EHOSTDOWN, 10064},        // WSAEHOSTDOWN
    {EHOSTUNREACH, 10065},     // WSAEHOSTUNREACH
    {ENOTEMPTY, 10066},        // WSAENOTEMPTY
};

using system::ErrorFor;

int Fd(std::intptr_t handle) { return system::NativeOf(handle); }

// Failures that say the socket itself is unusable, as opposed to a passing condition.
bool IsLasting(int err) {
  return err == EBADF || err == EFAULT || err == EINVAL || err == ENOTSOCK;
}

ReceiveStatus Failure(int err) {
  if (err == EAGAIN || err == EWOULDBLOCK) return ReceiveStatus::kNoneWaiting;
  if (IsLasting(err)) throw ErrorFor(err);
  return ReceiveStatus::kLost;
}

DatagramInfo InfoOf(const sockaddr_in& sender, std::size_t length, int flags) {
  return DatagramInfo{length, (flags & MSG_TRUNC) != 0, ntohl(sender.sin_addr.s_addr),
                      ntohs(sender.sin_port)};
}

}  // namespace

namespace system {

int StartSockets() noexcept { return 0; }

int LastError() { return errno; }

SocketError ErrorFor(int error, const char* text) {
  const int code = WinsockCodeFromErrno(error);
  return SocketError(code, text != nullptr ? text : SocketErrorText(code), std::strerror(error));
}

}  // namespace system

int WinsockCodeFromErrno(int err) {
  for (const ErrnoCode& entry : kWinsockCodes) {
    if (entry.err == err) return entry.code;
  }
  // Errno values are far below the table's range, so an unlisted one shows no text.
  return err;
}

void DatagramSocket::Close(std::intptr_t handle) noexcept { ::close(Fd(handle)); }

DatagramSocket DatagramSocket::Open() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw ErrorFor(errno, kNoSocketText);
  return DatagramSocket(fd);
}

void DatagramSocket::AskForReceiveBuffer(int bytes) {
  // Only privileged processes may pass the system's limit; everyone else gets what it allows.
  if (::setsockopt(Fd(handle_), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0) return;
  ::setsockopt(Fd(handle_), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

ReceiveStatus DatagramSocket::Receive(std::uint8_t* buffer, std::size_t capacity,
                                      DatagramInfo& info) {
  while (true) {
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    msghdr message{};
    iovec vector{buffer, capacity};
    message.msg_name = &sender;
    message.msg_namelen = senderLength;
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    // MSG_TRUNC makes the length the datagram's real one, so an oversized one is seen.
    const ssize_t length = ::recvmsg(Fd(handle_), &message, MSG_DONTWAIT | MSG_TRUNC);
    if (length < 0) {
      if (errno == EINTR) continue;
      return Failure(errno);
    }
    info = InfoOf(sender, static_cast<std::size_t>(length), message.msg_flags);
    return ReceiveStatus::kReceived;
  }
}

ReceiveStatus DatagramSocket::ReceiveMany(std::uint8_t* buffers, std::size_t each,
                                          std::span<DatagramInfo> infos, std::size_t& received) {
  received = 0;
  const std::size_t count = std::min(infos.size(), kMostPerBatch);
  std::array<mmsghdr, kMostPerBatch> messages{};
  std::array<iovec, kMostPerBatch> vectors{};
  std::array<sockaddr_in, kMostPerBatch> senders{};
  for (std::size_t i = 0; i < count; ++i) {
    vectors[i] = iovec{buffers + i * each, each};
    messages[i].msg_hdr.msg_name = &senders[i];
    messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    messages[i].msg_hdr.msg_iov = &vectors[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  while (true) {
    const int got = ::recvmmsg(Fd(handle_), messages.data(), static_cast<unsigned>(count),
                               MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failure(errno);
    }
    received = static_cast<std::size_t>(got);
    for (std::size_t i = 0; i < received; ++i) {
      infos[i] = InfoOf(senders[i], messages[i].msg_len, messages[i].msg_hdr.msg_flags);
    }
    return received == 0 ? ReceiveStatus::kNoneWaiting : ReceiveStatus::kReceived;
  }
}

struct DatagramWaiter::System {
  std::vector<pollfd> polled;
};

DatagramWaiter::DatagramWaiter(std::vector<const DatagramSocket*> sockets)
    : sockets_(std::move(sockets)), ready_(sockets_.size()), system_(std::make_unique<System>()) {
  for (const DatagramSocket* socket : sockets_) {
    system_->polled.push_back(pollfd{Fd(socket->Handle()), POLLIN, 0});
  }
}

DatagramWaiter::~DatagramWaiter() = default;

bool DatagramWaiter::Wait(int timeoutMs) {
  std::vector<pollfd>& polled = system_->polled;
  const int ready =
      stopped_.load() ? 0 : ::poll(polled.data(), polled.size(), timeoutMs < 0 ? -1 : timeoutMs);
  if (ready < 0 && errno != EINTR) throw ErrorFor(errno);
  const bool stopped = stopped_.load();
  bool any = false;
  for (std::size_t i = 0; i < sockets_.size(); ++i) {
    ready_[i] = !stopped && ready > 0 && polled[i].revents != 0;
    any = any || ready_[i];
  }
  return any;
}

void DatagramWaiter::Stop() noexcept {
  static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may store it");
  stopped_.store(true);
  // Shutting the receiving side down wakes a poll on an unconnected UDP socket at once (the
  // call itself answers ENOTCONN), and shutdown() may be called from a signal handler.
  const int savedErrno = errno;
  for (const DatagramSocket* socket : sockets_) ::shutdown(Fd(socket->Handle()), SHUT_RD);
  errno = savedErrno;
}

}  // namespace zeltrak::net
