#include "net/UDPServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <climits>
#include <exception>

#include "net/HostAddress.h"

namespace zeltrak::net {
namespace {

// Enough to absorb a burst of small datagrams while the GUI thread is busy painting.
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
// Most datagrams handled in one turn of the event loop, so a flood cannot starve it.
constexpr int kMaxDatagramsPerTurn = 4096;

// Winsock numbering of the resolver's failures; none of them has a text in the table.
constexpr int kHostNotFound = 11001;
constexpr int kTryAgain = 11002;
constexpr int kNoRecovery = 11003;

void CloseQuietly(int fd) {
  if (fd >= 0) ::close(fd);
}

void AskForLargeReceiveBuffer(int fd) {
  const int bytes = kReceiveBufferBytes;
  // Only privileged processes may pass the system's limit; everyone else gets what it allows.
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0) return;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

SocketError BindError(int err) {
  if (err == EADDRINUSE) return SocketError(10048, kPortInUseText);
  const int code = WinsockCodeFromErrno(err);
  return SocketError(code, SocketErrorText(code));
}

// A new datagram socket bound to the binding's address and the low 16 bits of its port.
int OpenBoundSocket(const UDPBinding& binding) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<std::uint16_t>(binding.port & 0xFFFF));
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (!binding.ip.empty() && ::inet_pton(AF_INET, binding.ip.c_str(), &local.sin_addr) != 1) {
    throw BindError(EINVAL);
  }

  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw SocketError(WinsockCodeFromErrno(errno), kNoSocketText);
  AskForLargeReceiveBuffer(fd);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    const int err = errno;
    ::close(fd);
    throw BindError(err);
  }
  return fd;
}

}  // namespace

struct UDPServer::Socket {
  Socket(const UDPBinding& binding, std::size_t bufferBytes)
      : buffer(std::make_shared<std::vector<std::uint8_t>>(bufferBytes)),
        fd(OpenBoundSocket(binding)) {}

  ~Socket() {
    if (goneFlag != nullptr) *goneFlag = true;
    if (notifier != nullptr) {
      // The notifier may be the one whose signal is running right now.
      notifier->setEnabled(false);
      notifier->deleteLater();
    }
    CloseQuietly(fd);
  }

  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Shared so a datagram being handled stays intact when its socket is closed meanwhile.
  std::shared_ptr<std::vector<std::uint8_t>> buffer;
  int fd;
  QSocketNotifier* notifier = nullptr;  // child of the server
  // Set while a drain runs; tells it the socket went away under the handler's feet.
  bool* goneFlag = nullptr;
};

UDPServer::UDPServer(QObject* parent) : QObject(parent) {}

UDPServer::~UDPServer() { Deactivate(); }

void UDPServer::SetActive(bool active) {
  if (active == active_) return;
  if (active) {
    Activate();
  } else {
    Deactivate();
  }
}

void UDPServer::Activate() {
  // Whatever an earlier failed attempt left behind is closed first.
  sockets_.clear();
  if (bindings_.empty()) {
    if (defaultPort_ < 1) throw SocketError(0, kNoBindingText);
    bindings_.push_back(UDPBinding{std::string(), defaultPort_});
  }

  std::vector<std::unique_ptr<Socket>> opened;
  opened.reserve(bindings_.size());
  // On a throw, the sockets opened so far close with `opened`.
  for (const UDPBinding& binding : bindings_) {
    opened.push_back(std::make_unique<Socket>(binding, static_cast<std::size_t>(bufferSize_)));
  }

  for (std::unique_ptr<Socket>& socket : opened) {
    Socket* raw = socket.get();
    raw->notifier = new QSocketNotifier(static_cast<qintptr>(raw->fd), QSocketNotifier::Read, this);
    connect(raw->notifier, &QSocketNotifier::activated, this, [this, raw] { Drain(*raw); });
  }
  sockets_ = std::move(opened);
  active_ = true;
}

void UDPServer::Deactivate() {
  sockets_.clear();
  for (UDPBinding& binding : bindings_) {
    binding.ip.clear();
    binding.port = 0;
  }
  active_ = false;
}

int UDPServer::BoundPort() const {
  if (!active_ || sockets_.empty()) return 0;
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (::getsockname(sockets_.front()->fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    return 0;
  }
  return ntohs(local.sin_port);
}

void UDPServer::Drain(Socket& socket) {
  // The handler may run a nested event loop (a message box); this socket must not be drained
  // again inside it, or the datagram being handled would be overwritten.
  socket.notifier->setEnabled(false);
  bool gone = false;
  socket.goneFlag = &gone;
  const std::shared_ptr<std::vector<std::uint8_t>> buffer = socket.buffer;
  const std::size_t capacity = buffer->size();

  for (int turn = 0; turn < kMaxDatagramsPerTurn; ++turn) {
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    // MSG_TRUNC makes the result the datagram's real length, so an oversized one is seen.
    const ssize_t received = ::recvfrom(socket.fd, buffer->data(), capacity, MSG_TRUNC,
                                        reinterpret_cast<sockaddr*>(&peer), &peerLength);
    if (received < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      // A receive error costs that datagram; the socket is tried again on the next turn.
      ++dropped_;
      break;
    }
    if (received == 0 || static_cast<std::size_t>(received) > capacity) {
      ++dropped_;
      continue;
    }
    if (senderCheck_ && !senderCheck_(ntohl(peer.sin_addr.s_addr))) continue;

    char peerText[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, peerText, sizeof peerText);
    const std::string peerIP(peerText);
    const int peerPort = ntohs(peer.sin_port);
    try {
      if (onUDPRead_) {
        onUDPRead_(buffer->data(), static_cast<std::size_t>(received), peerIP, peerPort);
      }
    } catch (...) {
      // Nothing thrown by a handler may cross the event loop; that datagram is lost.
      if (!gone) ++dropped_;
    }
    // Deactivated (or destroyed) by the handler: neither the socket nor the server may be
    // touched any more.
    if (gone) return;
  }

  socket.goneFlag = nullptr;
  socket.notifier->setEnabled(true);
  if (onBatchEnd_) {
    try {
      onBatchEnd_();
    } catch (...) {
      // Same rule as for the datagram handler: nothing crosses the event loop.
    }
  }
}

std::string UDPServer::LocalHostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return std::string();
  return std::string(name);
}

std::string UDPServer::LocalAddress() {
  const std::string name = LocalHostName();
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
  in_addr chosen{};
  chosen.s_addr = htonl(ChooseHostAddress(resolved, InterfaceAddresses()));
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &chosen, text, sizeof text);
  return std::string(text);
}

}  // namespace zeltrak::net
