/*
 * Opens, binds and closes IPv4 UDP sockets for the tests. Senders, port holders and both port
 * probes share one bind helper, and where a port number is needed it is read back from the bound
 * socket, so a request for port 0 ends in the real number. The two classes keep their descriptor
 * until they are destroyed, while the probes close theirs before they return.
 */
#include "tests/net/LoopbackPeer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace zeltrak::net::testing {
namespace {

sockaddr_in Address(std::uint32_t host, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(host);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

// The caller owns the returned descriptor. Only a failed bind gives -1, which the callers read as
// "address or port not available"; a socket that cannot be created throws instead.
int BoundSocket(std::uint32_t host, int port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  const sockaddr_in address = Address(host, port);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int LocalPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

}  // namespace

LoopbackSender::LoopbackSender(std::uint32_t fromAddress) : fd_(BoundSocket(fromAddress, 0)) {
  if (fd_ < 0) throw std::runtime_error("cannot bind a loopback sender");
  port_ = LocalPort(fd_);
}

LoopbackSender::~LoopbackSender() { ::close(fd_); }

void LoopbackSender::SendTo(int port, const Bytes& datagram, std::uint32_t toAddress) const {
  const sockaddr_in target = Address(toAddress, port);
  const ssize_t sent = ::sendto(fd_, datagram.data(), datagram.size(), 0,
                                reinterpret_cast<const sockaddr*>(&target), sizeof target);
  // An empty datagram passes, since 0 bytes sent equals its size; an error returns -1, which no
  // size matches.
  if (sent != static_cast<ssize_t>(datagram.size())) {
    throw std::runtime_error("sendto sent " + std::to_string(sent) + " bytes");
  }
}

PortBlocker::PortBlocker(int port) : fd_(BoundSocket(INADDR_ANY, port)) {
  if (fd_ < 0) throw std::runtime_error("cannot take port " + std::to_string(port));
  port_ = LocalPort(fd_);
}

PortBlocker::~PortBlocker() { ::close(fd_); }

int FreeUdpPort() {
  const int fd = BoundSocket(INADDR_ANY, 0);
  if (fd < 0) throw std::runtime_error("no free port");
  const int port = LocalPort(fd);
  ::close(fd);
  return port;
}

bool UdpPortIsFree(int port) {
  const int fd = BoundSocket(INADDR_ANY, port);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The descriptor that opendir itself holds is counted too, so only differences between two calls
// mean anything.
int OpenDescriptorCount() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) throw std::runtime_error("no /proc/self/fd");
  int count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    // Skips "." and "..", the entries that are not descriptors.
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(dir);
  return count;
}

}  // namespace zeltrak::net::testing
