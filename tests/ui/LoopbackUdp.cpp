#include "tests/ui/LoopbackUdp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zeltrak::ui::test {
namespace {

int BindUdp(std::uint32_t address, int port, int& boundPort) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<std::uint16_t>(port));
  local.sin_addr.s_addr = htonl(address);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    ::close(fd);
    return -1;
  }
  socklen_t length = sizeof local;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  boundPort = ntohs(local.sin_port);
  return fd;
}

}  // namespace

int FreeUdpPort() {
  int port = 0;
  const int fd = BindUdp(INADDR_ANY, 0, port);
  if (fd < 0) throw std::runtime_error("no free port");
  ::close(fd);
  return port;
}

bool UdpPortIsFree(int port) {
  int bound = 0;
  const int fd = BindUdp(INADDR_ANY, port, bound);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

UdpPortHolder::UdpPortHolder(int port) {
  fd_ = BindUdp(INADDR_ANY, port, port_);
  if (fd_ < 0) throw std::runtime_error("port busy");
}

UdpPortHolder::~UdpPortHolder() { ::close(fd_); }

UdpSender::UdpSender() {
  fd_ = BindUdp(INADDR_LOOPBACK, 0, port_);
  if (fd_ < 0) throw std::runtime_error("sender bind failed");
}

UdpSender::~UdpSender() { ::close(fd_); }

bool UdpSender::Send(int port, const std::vector<std::uint8_t>& bytes) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const ssize_t sent = ::sendto(fd_, bytes.data(), bytes.size(), 0,
                                reinterpret_cast<const sockaddr*>(&to), sizeof to);
  return sent == static_cast<ssize_t>(bytes.size());
}

}  // namespace zeltrak::ui::test
