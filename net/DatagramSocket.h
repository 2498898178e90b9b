#pragma once
// One IPv4 UDP socket for receiving, the same on every desktop: failures are SocketErrors in the
// Winsock numbering, an oversized datagram shows as truncated instead of arriving cut short, and
// the sender comes as a plain address and port. The window's UDP service and zeltrak-trace both
// receive through it. Sockets are non-blocking and not inherited by child processes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zeltrak::net {

// The largest datagram both programs take; a longer one is dropped whole.
inline constexpr std::size_t kDatagramBufferBytes = 8192;
// The system's receive queue both programs ask for: enough to absorb a burst of small
// datagrams while the reader waits for a core.
inline constexpr int kLargeReceiveBufferBytes = 4 * 1024 * 1024;

// What one receive found out about a datagram.
struct DatagramInfo {
  // The datagram's length. For a truncated one, its real length where the system tells it
  // (Linux), else the buffer's size.
  std::size_t size = 0;
  // Longer than the buffer: only its start was stored.
  bool truncated = false;
  std::uint32_t address = 0;  // the sender's IPv4 address, host byte order
  std::uint16_t port = 0;     // the sender's port
};

enum class ReceiveStatus {
  kReceived,     // at least one datagram
  kNoneWaiting,  // nothing to take right now
  kLost,         // a passing failure; it may have cost a datagram, the socket stays usable
};

class DatagramSocket {
 public:
  // Datagrams one ReceiveMany call takes at the most.
  static constexpr std::size_t kMostPerBatch = 64;

  DatagramSocket() = default;  // no socket
  ~DatagramSocket();
  DatagramSocket(DatagramSocket&& other) noexcept;
  DatagramSocket& operator=(DatagramSocket&& other) noexcept;
  DatagramSocket(const DatagramSocket&) = delete;
  DatagramSocket& operator=(const DatagramSocket&) = delete;

  // A new, unbound socket; throws SocketError with kNoSocketText.
  static DatagramSocket Open();
  // Open, AskForReceiveBuffer and Bind in one.
  static DatagramSocket Bound(const std::string& address, int port, int receiveBufferBytes);

  bool IsOpen() const { return handle_ != kNoHandle; }

  // Asks the system for a receive queue of `bytes`; it may give less, and failing is no error.
  void AskForReceiveBuffer(int bytes);
  // Binds to `address` (dotted IPv4; empty for all local addresses) and the low 16 bits of
  // `port` (0 for one of the system's choice). Throws SocketError: 10048 with kPortInUseText
  // for a port in use, 10022 for an address text that is no IPv4 address, else the failure's
  // code and its table text.
  void Bind(const std::string& address, int port);
  // The port the socket is bound to; 0 when it is not.
  int LocalPort() const;

  // Takes one waiting datagram into `buffer` without blocking. Throws SocketError when the
  // socket itself has become unusable.
  ReceiveStatus Receive(std::uint8_t* buffer, std::size_t capacity, DatagramInfo& info);
  // Takes up to infos.size() (at most kMostPerBatch) waiting datagrams, the i-th into
  // buffers + i * each, with one system call where the system allows; `received` says how
  // many. Failures as for Receive; a failure after the first datagram ends the batch early and
  // shows on the next call.
  ReceiveStatus ReceiveMany(std::uint8_t* buffers, std::size_t each, std::span<DatagramInfo> infos,
                            std::size_t& received);

  // The system's own handle (a file descriptor or a SOCKET), for the waiter.
  std::intptr_t Handle() const { return handle_; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  explicit DatagramSocket(std::intptr_t handle) : handle_(handle) {}
  static void Close(std::intptr_t handle) noexcept;  // the system's part
  std::intptr_t handle_ = kNoHandle;
};

// Waits until a datagram arrives on one of a few sockets, or until stopped. Stopping takes no
// descriptor of its own, so a waiter costs nothing but its sockets.
class DatagramWaiter {
 public:
  // The sockets must outlive the waiter.
  explicit DatagramWaiter(std::vector<const DatagramSocket*> sockets);
  ~DatagramWaiter();
  DatagramWaiter(const DatagramWaiter&) = delete;
  DatagramWaiter& operator=(const DatagramWaiter&) = delete;

  // Blocks until a datagram waits on one of the sockets, `timeoutMs` passes (a negative one
  // never does) or the waiter is stopped. Returns whether any socket is ready; Ready() says
  // which. A signal caught meanwhile may end it early too. Throws SocketError when the system
  // cannot wait.
  bool Wait(int timeoutMs);
  bool Ready(std::size_t socket) const { return ready_[socket]; }

  // Ends the current Wait and every later one at once, and the sockets' reception with it.
  // Safe from any thread, and from a signal handler.
  void Stop() noexcept;

 private:
  struct System;
  std::vector<const DatagramSocket*> sockets_;
  std::vector<bool> ready_;
  std::atomic<bool> stopped_{false};
  std::unique_ptr<System> system_;
};

}  // namespace zeltrak::net
