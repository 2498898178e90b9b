// What the datagram socket is on every system: owning its handle, binding, its port.

#include "net/DatagramSocket.h"

#include <optional>
#include <utility>

#include "SocketSystem.h"
#include "net/SenderFilter.h"

namespace zeltrak::net {

DatagramSocket::~DatagramSocket() {
  if (IsOpen()) Close(handle_);
}

DatagramSocket::DatagramSocket(DatagramSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)) {}

DatagramSocket& DatagramSocket::operator=(DatagramSocket&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) Close(handle_);
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

void DatagramSocket::Bind(const std::string& address, int port) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<std::uint16_t>(port & 0xFFFF));
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (!address.empty()) {
    const std::optional<std::uint32_t> parsed = ParseIPv4(address);
    if (!parsed) throw system::ErrorFor(system::kInvalidArgument);
    local.sin_addr.s_addr = htonl(*parsed);
  }
  if (::bind(system::NativeOf(handle_), reinterpret_cast<const sockaddr*>(&local), sizeof local) !=
      0) {
    const int error = system::LastError();
    throw system::ErrorFor(error, error == system::kAddressInUse ? kPortInUseText : nullptr);
  }
}

int DatagramSocket::LocalPort() const {
  sockaddr_in local{};
  system::AddressLength length = sizeof local;
  if (::getsockname(system::NativeOf(handle_), reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    return 0;
  }
  return ntohs(local.sin_port);
}

DatagramSocket DatagramSocket::Bound(const std::string& address, int port, int receiveBufferBytes) {
  DatagramSocket socket = Open();
  socket.AskForReceiveBuffer(receiveBufferBytes);
  socket.Bind(address, port);
  return socket;
}

}  // namespace zeltrak::net
