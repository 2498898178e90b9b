#pragma once
// The program's UDP service: one IPv4 datagram socket per binding. A receive thread of its own
// takes datagrams from the sockets as soon as they arrive into a bounded queue, so a busy GUI
// thread does not make the system's buffer overflow; where the owner can, the GUI thread reads
// them itself while it keeps up (SetSocketWatch). The datagrams are handed over on the GUI
// thread, one at a time, in arrival order, every queued one in one turn of the event loop.
// The service knows no toolkit: its owner supplies the wake that brings Drain onto the GUI
// thread (a queued call, a posted window message).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/DatagramSocket.h"
#include "net/SocketError.h"

namespace zeltrak::net {

// A local address text (empty for all local addresses) and a port.
struct UDPBinding {
  std::string ip;
  int port = 0;
};

class UDPServer {
 public:
  // One datagram: exactly its bytes, the sender's dotted address and port (0-65535).
  using ReadHandler = std::function<void(const std::uint8_t* data, std::size_t size,
                                         const std::string& peerIP, int peerPort)>;

  UDPServer();
  ~UDPServer();  // deactivates
  UDPServer(const UDPServer&) = delete;
  UDPServer& operator=(const UDPServer&) = delete;

  int DefaultPort() const { return defaultPort_; }
  void SetDefaultPort(int port) { defaultPort_ = port; }
  std::vector<UDPBinding>& Bindings() { return bindings_; }
  int BufferSize() const { return bufferSize_; }

  bool Active() const { return active_; }
  // Activation binds every binding (creating one on all local addresses from DefaultPort when
  // there is none) and throws SocketError on failure, leaving no socket open.
  // Setting the value it already has does nothing.
  void SetActive(bool active);

  // The port the first binding's socket is really bound to (the system's choice for 0);
  // 0 while inactive.
  int BoundPort() const;

  // Asks for a call of Drain on the GUI thread, soon; must return at once. Called on the
  // receive thread once for each run of arrivals not yet drained, and on the GUI thread when a
  // drain leaves datagrams for the next turn of the event loop. Set it before activating.
  using Wake = std::function<void()>;
  void SetWake(Wake wake) { wake_ = std::move(wake); }
  // On the GUI thread: hands over the waiting datagrams, within one turn's limits.
  void Drain();

  // Offered by an owner whose GUI thread can wait on the sockets itself (Linux): called on the
  // GUI thread with the sockets' handles and true when it should call Drain whenever one of
  // them is readable, with false when it should stop (the receive thread reads meanwhile), and
  // with no handles before they close. While it keeps up, the GUI thread then reads the
  // datagrams itself and no second thread wakes for them; the receive thread takes over when it
  // is held up or falls behind. Without it the receive thread reads everything. Set it before
  // activating.
  using SocketWatch = std::function<void(const std::vector<std::intptr_t>& handles, bool watch)>;
  void SetSocketWatch(SocketWatch watch) { socketWatch_ = std::move(watch); }

  void SetOnUDPRead(ReadHandler handler) { onUDPRead_ = std::move(handler); }
  // Called once after each drained batch, so writers can flush what the batch produced.
  void SetOnBatchEnd(std::function<void()> handler) { onBatchEnd_ = std::move(handler); }
  // Asked about each datagram before it is handed over, with the sender's IPv4 address in host
  // byte order and its port; a datagram it refuses is dropped unread.
  using SenderCheck = std::function<bool(std::uint32_t address, int port)>;
  void SetSenderCheck(SenderCheck check) { senderCheck_ = std::move(check); }

  // Whether datagrams have been received that are not handed over yet; cheap enough to ask
  // between small pieces of other work on the GUI thread, which then lets them go first.
  bool Waiting() const;

  // Bytes of storage the receive queue and the batch being handed over hold: up to the queue's
  // bound during a burst, a small steady size again once it is handed over.
  std::size_t QueueBytesHeld() const;

  // Datagrams dropped because they were empty, longer than the buffer, failed to receive, or
  // made the handler throw.
  std::uint64_t DroppedCount() const { return dropped_.load(std::memory_order_relaxed); }

  // Local host name, and in dotted decimal the address to send to: the first IPv4 address the
  // name resolves to that is not loopback, or a network interface's when the name gives only
  // loopback addresses (see ChooseHostAddress). The latter throws SocketError when the name does
  // not resolve.
  static std::string LocalHostName();
  static std::string LocalAddress();

 private:
  class Receiver;
  struct Batch;
  void Activate();
  void Deactivate();
  // Starts or ends the GUI thread's watch on the sockets as the reader changed.
  void KeepWatch();

  int defaultPort_ = 7000;
  int bufferSize_ = static_cast<int>(kDatagramBufferBytes);
  bool active_ = false;
  std::vector<UDPBinding> bindings_;
  std::vector<DatagramSocket> sockets_;
  std::unique_ptr<Receiver> receiver_;
  // Datagrams taken from the receiver and not yet handed over; shared so the one being handled
  // stays intact when the server is deactivated meanwhile.
  std::shared_ptr<Batch> batch_;
  Wake wake_;
  SocketWatch socketWatch_;
  bool watching_ = false;
  ReadHandler onUDPRead_;
  std::function<void()> onBatchEnd_;
  SenderCheck senderCheck_;
  std::atomic<std::uint64_t> dropped_{0};
  // Set while a drain runs: no nested drain (a message box's event loop inside the handler),
  // and the drain learns when the server went away under the handler's feet.
  bool draining_ = false;
  bool* drainGone_ = nullptr;
};

}  // namespace zeltrak::net
