// The datagram socket on Windows: Winsock 2, whose error numbers are the ones the text table is
// keyed by, so they pass through untranslated. A waiter waits on event objects.

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

// The Winsock headers, which bring windows.h with them in the order they need.
#include "SocketSystem.h"
#include "net/DatagramSocket.h"
#include "net/SocketError.h"

namespace zeltrak::net {
namespace {

using system::ErrorFor;

SOCKET Sock(std::intptr_t handle) { return system::NativeOf(handle); }

// The system's own words for an error number, without the line break it ends with.
std::string SystemText(int code) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string result = text != nullptr ? std::string(text, length) : std::string();
  ::LocalFree(text);
  while (!result.empty() &&
         (result.back() == '\n' || result.back() == '\r' || result.back() == ' ')) {
    result.pop_back();
  }
  // Not every system has words for every number (Wine lacks many).
  if (result.empty()) result = "Winsock error " + std::to_string(code);
  return result;
}

void StartWinsock() {
  if (const int failed = system::StartSockets(); failed != 0) {
    throw ErrorFor(failed, kNoSocketText);
  }
}

// Failures that say the socket itself is unusable, as opposed to a passing condition.
bool IsLasting(int code) {
  return code == WSAEBADF || code == WSAEFAULT || code == WSAEINVAL || code == WSAENOTSOCK ||
         code == WSANOTINITIALISED;
}

}  // namespace

namespace system {

// Winsock needs starting once per process before its first use; it stays started until exit.
int StartSockets() noexcept {
  static const int started = [] {
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(2, 2), &data);
  }();
  return started;
}

int LastError() { return ::WSAGetLastError(); }

// Winsock's own numbers are the table's: nothing to translate.
SocketError ErrorFor(int error, const char* text) {
  return SocketError(error, text != nullptr ? text : SocketErrorText(error), SystemText(error));
}

}  // namespace system

void DatagramSocket::Close(std::intptr_t handle) noexcept { ::closesocket(Sock(handle)); }

DatagramSocket DatagramSocket::Open() {
  StartWinsock();
  const SOCKET socket =
      ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) throw ErrorFor(::WSAGetLastError(), kNoSocketText);
  DatagramSocket opened(static_cast<std::intptr_t>(socket));
  u_long nonBlocking = 1;
  if (::ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
    throw ErrorFor(::WSAGetLastError(), kNoSocketText);
  }
  return opened;
}

void DatagramSocket::AskForReceiveBuffer(int bytes) {
  ::setsockopt(Sock(handle_), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
               sizeof bytes);
}

ReceiveStatus DatagramSocket::Receive(std::uint8_t* buffer, std::size_t capacity,
                                      DatagramInfo& info) {
  sockaddr_in sender{};
  int senderLength = sizeof sender;
  const int room = static_cast<int>(std::min<std::size_t>(capacity, INT_MAX));
  const int length = ::recvfrom(Sock(handle_), reinterpret_cast<char*>(buffer), room, 0,
                                reinterpret_cast<sockaddr*>(&sender), &senderLength);
  bool truncated = false;
  if (length == SOCKET_ERROR) {
    const int code = ::WSAGetLastError();
    if (code == WSAEWOULDBLOCK) return ReceiveStatus::kNoneWaiting;
    if (IsLasting(code)) throw ErrorFor(code);
    // The buffer holds the datagram's start; Winsock does not tell its real length.
    if (code != WSAEMSGSIZE) return ReceiveStatus::kLost;
    truncated = true;
  }
  info = DatagramInfo{truncated ? static_cast<std::size_t>(room) : static_cast<std::size_t>(length),
                      truncated, ::ntohl(sender.sin_addr.s_addr), ::ntohs(sender.sin_port)};
  return ReceiveStatus::kReceived;
}

ReceiveStatus DatagramSocket::ReceiveMany(std::uint8_t* buffers, std::size_t each,
                                          std::span<DatagramInfo> infos, std::size_t& received) {
  // Winsock has no call for several datagrams at once.
  received = 0;
  const std::size_t count = std::min(infos.size(), kMostPerBatch);
  while (received < count) {
    const ReceiveStatus status = Receive(buffers + received * each, each, infos[received]);
    if (status != ReceiveStatus::kReceived) {
      if (received > 0 && status == ReceiveStatus::kNoneWaiting) return ReceiveStatus::kReceived;
      return status;
    }
    ++received;
  }
  return ReceiveStatus::kReceived;
}

struct DatagramWaiter::System {
  // One event per socket, signalled when a datagram arrives; the last one is set by Stop.
  std::vector<WSAEVENT> events;
};

DatagramWaiter::DatagramWaiter(std::vector<const DatagramSocket*> sockets)
    : sockets_(std::move(sockets)), ready_(sockets_.size()), system_(std::make_unique<System>()) {
  StartWinsock();
  if (sockets_.size() + 1 > WSA_MAXIMUM_WAIT_EVENTS) throw ErrorFor(WSAEINVAL);
  // On a throw the destructor does not run: what was set up so far is undone here.
  const auto fail = [this](int code) {
    for (std::size_t i = 0; i < system_->events.size(); ++i) {
      if (i < sockets_.size()) ::WSAEventSelect(Sock(sockets_[i]->Handle()), nullptr, 0);
      ::WSACloseEvent(system_->events[i]);
    }
    return ErrorFor(code);
  };
  for (const DatagramSocket* socket : sockets_) {
    const WSAEVENT event = ::WSACreateEvent();
    if (event == WSA_INVALID_EVENT) throw fail(::WSAGetLastError());
    system_->events.push_back(event);
    if (::WSAEventSelect(Sock(socket->Handle()), event, FD_READ) != 0) {
      throw fail(::WSAGetLastError());
    }
  }
  const WSAEVENT stop = ::WSACreateEvent();
  if (stop == WSA_INVALID_EVENT) throw fail(::WSAGetLastError());
  system_->events.push_back(stop);
}

DatagramWaiter::~DatagramWaiter() {
  for (std::size_t i = 0; i < system_->events.size(); ++i) {
    if (i < sockets_.size()) ::WSAEventSelect(Sock(sockets_[i]->Handle()), nullptr, 0);
    ::WSACloseEvent(system_->events[i]);
  }
}

bool DatagramWaiter::Wait(int timeoutMs) {
  std::vector<WSAEVENT>& events = system_->events;
  const DWORD waited = ::WSAWaitForMultipleEvents(
      static_cast<DWORD>(events.size()), events.data(), FALSE,
      timeoutMs < 0 ? WSA_INFINITE : static_cast<DWORD>(timeoutMs), FALSE);
  if (waited == WSA_WAIT_FAILED) throw ErrorFor(::WSAGetLastError());
  const bool stopped = stopped_.load();
  bool any = false;
  for (std::size_t i = 0; i < sockets_.size(); ++i) {
    ready_[i] = false;
    if (stopped || waited == WSA_WAIT_TIMEOUT) continue;
    // Also resets the event; a receive that leaves datagrams behind signals it again.
    WSANETWORKEVENTS happened{};
    if (::WSAEnumNetworkEvents(Sock(sockets_[i]->Handle()), events[i], &happened) == 0) {
      ready_[i] = (happened.lNetworkEvents & FD_READ) != 0;
    }
    any = any || ready_[i];
  }
  return any;
}

void DatagramWaiter::Stop() noexcept {
  stopped_.store(true);
  // Stays set, so every later wait ends at once too.
  ::WSASetEvent(system_->events.back());
}

}  // namespace zeltrak::net
