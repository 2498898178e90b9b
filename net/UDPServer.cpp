#include "net/UDPServer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "net/DatagramSocket.h"
#include "net/HostAddress.h"
#include "net/SenderFilter.h"

namespace zeltrak::net {
namespace {

// Most datagrams handled in one turn of the event loop, and about the longest such a turn
// may last (a handler waiting for a slow desktop, say), so a flood cannot starve the loop.
constexpr int kMaxDatagramsPerTurn = 4096;
constexpr auto kMaxTurn = std::chrono::milliseconds(20);
// Bytes of datagrams (with a small header each) the receive thread may hold for the GUI
// thread: seconds of a flood of small datagrams. When it is full the thread stops reading and
// the system's buffer takes the rest, as it would without the thread.
constexpr std::size_t kQueueBytes = 16 * 1024 * 1024;
// What the queue and the batch being handed over keep between bursts: steady traffic fits, and
// storage a burst grew beyond it is given back once the burst is handed over.
constexpr std::size_t kSteadyQueueBytes = 256 * 1024;
// Datagrams taken from a socket with one system call.
constexpr std::size_t kReceiveBatch = DatagramSocket::kMostPerBatch;
// How often the receive thread looks at its stop flag when nothing wakes it.
constexpr int kPollMs = 200;

// One queued datagram: this header, then its bytes.
struct RecordHeader {
  std::uint32_t size;
  std::uint32_t address;  // host byte order
  std::uint16_t port;
};

}  // namespace

// The receive thread: waits on all sockets, takes what arrives in runs of datagrams and queues
// it for the GUI thread, which it wakes once for each run of arrivals it has not yet taken.
class UDPServer::Receiver {
 public:
  Receiver(std::vector<DatagramSocket*> sockets, std::size_t bufferBytes,
           std::atomic<std::uint64_t>& dropped, UDPServer& server)
      : sockets_(std::move(sockets)),
        waiter_({sockets_.begin(), sockets_.end()}),
        bufferBytes_(bufferBytes),
        dropped_(dropped),
        server_(server) {
    thread_ = std::thread([this] { Run(); });
  }

  ~Receiver() {
    stop_.store(true);
    waiter_.Stop();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      space_.notify_all();
    }
    thread_.join();
  }

  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  bool HasQueued() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return !queue_.empty();
  }

  std::size_t QueueCapacity() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return queue_.capacity();
  }

  // Moves every queued record into `into` (which must be empty) and gives the queue the old
  // storage back; false when none was queued.
  bool Take(std::vector<std::uint8_t>& into) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      into.swap(queue_);
      wakePosted_ = false;
    }
    space_.notify_one();
    return !into.empty();
  }

 private:
  void Run() {
    std::vector<std::uint8_t> buffers(kReceiveBatch * bufferBytes_);
    std::array<DatagramInfo, kReceiveBatch> infos{};

    while (!stop_.load()) {
      bool ready = false;
      try {
        ready = waiter_.Wait(kPollMs);
      } catch (const SocketError&) {
        // Tried again after the stop flag is looked at.
      }
      if (stop_.load()) return;
      if (!ready) continue;
      for (std::size_t s = 0; s < sockets_.size(); ++s) {
        if (!waiter_.Ready(s)) continue;
        // A flood is taken in runs; the bound keeps one socket from starving the others.
        for (int run = 0; run < 16; ++run) {
          std::size_t got = 0;
          ReceiveStatus status = ReceiveStatus::kLost;
          try {
            status = sockets_[s]->ReceiveMany(buffers.data(), bufferBytes_, infos, got);
          } catch (const SocketError&) {
            // An unusable socket counts like a passing failure.
          }
          if (got > 0 && !Queue(infos, buffers, got)) return;
          // A receive error costs that datagram; the socket is tried again on the next wake.
          if (status == ReceiveStatus::kLost) dropped_.fetch_add(1);
          if (status != ReceiveStatus::kReceived || got < kReceiveBatch) break;
        }
      }
    }
  }

  // Appends a run of received datagrams, waiting while the queue is full; false when told to
  // stop meanwhile.
  bool Queue(const std::array<DatagramInfo, kReceiveBatch>& infos,
             const std::vector<std::uint8_t>& buffers, std::size_t count) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) bytes += sizeof(RecordHeader) + infos[i].size;
    std::unique_lock<std::mutex> lock(mutex_);
    space_.wait(lock, [&] {
      return stop_.load() || queue_.empty() || queue_.size() + bytes <= kQueueBytes;
    });
    if (stop_.load()) return false;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t size = infos[i].size;
      if (size == 0 || size > bufferBytes_ || infos[i].truncated) {
        dropped_.fetch_add(1);
        continue;
      }
      const RecordHeader header{static_cast<std::uint32_t>(size), infos[i].address, infos[i].port};
      const std::size_t at = queue_.size();
      // Grown by doubling, but not past the bound, which doubling would overshoot by half.
      if (at + sizeof header + size > queue_.capacity()) {
        queue_.reserve(
            std::max(at + sizeof header + size, std::min(2 * queue_.capacity(), kQueueBytes)));
      }
      queue_.resize(at + sizeof header + size);
      std::memcpy(queue_.data() + at, &header, sizeof header);
      std::memcpy(queue_.data() + at + sizeof header, buffers.data() + i * bufferBytes_, size);
    }
    if (wakePosted_ || queue_.empty()) return true;
    wakePosted_ = true;
    lock.unlock();
    if (server_.wake_) server_.wake_();
    return true;
  }

  const std::vector<DatagramSocket*> sockets_;
  DatagramWaiter waiter_;
  const std::size_t bufferBytes_;
  std::atomic<std::uint64_t>& dropped_;
  UDPServer& server_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable space_;
  std::vector<std::uint8_t> queue_;
  bool wakePosted_ = false;  // a drain is on its way to the GUI thread
  std::thread thread_;
};

// Records taken from the receiver, handed over from `offset` on.
struct UDPServer::Batch {
  std::vector<std::uint8_t> bytes;
  std::size_t offset = 0;
  // The last sender's address and its text, so a stream from one peer formats it once.
  std::uint32_t lastAddress = 0;
  std::string peerIP;
};

UDPServer::UDPServer() : batch_(std::make_shared<Batch>()) {}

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

  std::vector<DatagramSocket> opened;
  opened.reserve(bindings_.size());
  // On a throw, the sockets opened so far close with `opened`.
  for (const UDPBinding& binding : bindings_) {
    opened.push_back(DatagramSocket::Bound(binding.ip, binding.port, kLargeReceiveBufferBytes));
  }

  std::vector<DatagramSocket*> receiving;
  for (DatagramSocket& socket : opened) receiving.push_back(&socket);
  batch_ = std::make_shared<Batch>();
  receiver_ = std::make_unique<Receiver>(std::move(receiving),
                                         static_cast<std::size_t>(bufferSize_), dropped_, *this);
  sockets_ = std::move(opened);
  active_ = true;
}

void UDPServer::Deactivate() {
  receiver_.reset();  // the thread has ended before its sockets close
  sockets_.clear();
  // What was still queued goes with the sockets; a datagram being handled keeps its bytes.
  batch_ = std::make_shared<Batch>();
  if (drainGone_ != nullptr) {
    *drainGone_ = true;
    drainGone_ = nullptr;
    draining_ = false;
  }
  for (UDPBinding& binding : bindings_) {
    binding.ip.clear();
    binding.port = 0;
  }
  active_ = false;
}

int UDPServer::BoundPort() const {
  if (!active_ || sockets_.empty()) return 0;
  return sockets_.front().LocalPort();
}

std::size_t UDPServer::QueueBytesHeld() const {
  if (receiver_ == nullptr) return batch_->bytes.capacity();
  return batch_->bytes.capacity() + receiver_->QueueCapacity();
}

bool UDPServer::Waiting() const {
  if (receiver_ == nullptr) return false;
  return batch_->offset < batch_->bytes.size() || receiver_->HasQueued();
}

void UDPServer::Drain() {
  // The handler may run a nested event loop (a message box); the drain running outside it
  // goes on with the queue once the handler returns, so none may start inside.
  if (draining_ || receiver_ == nullptr) return;
  draining_ = true;
  bool gone = false;
  drainGone_ = &gone;
  const std::shared_ptr<Batch> batch = batch_;

  const auto turnStart = std::chrono::steady_clock::now();
  int taken = 0;    // refused senders' datagrams count toward the turn's limits too
  int handled = 0;  // handed to the handler
  bool more = true;
  while (true) {
    if (taken == kMaxDatagramsPerTurn ||
        (taken % 16 == 0 && std::chrono::steady_clock::now() - turnStart > kMaxTurn)) {
      break;
    }
    if (batch->offset >= batch->bytes.size()) {
      batch->bytes.clear();
      // The queue gets this storage in exchange; after a burst neither keeps its grown size.
      if (batch->bytes.capacity() > kSteadyQueueBytes) {
        std::vector<std::uint8_t>().swap(batch->bytes);
      }
      batch->offset = 0;
      if (!receiver_->Take(batch->bytes)) {
        more = false;
        break;
      }
    }
    RecordHeader header{};
    std::memcpy(&header, batch->bytes.data() + batch->offset, sizeof header);
    const std::uint8_t* data = batch->bytes.data() + batch->offset + sizeof header;
    batch->offset += sizeof header + header.size;
    ++taken;
    if (senderCheck_ && !senderCheck_(header.address)) continue;
    if (batch->peerIP.empty() || header.address != batch->lastAddress) {
      batch->peerIP = IPv4Text(header.address);
      batch->lastAddress = header.address;
    }
    ++handled;
    try {
      if (onUDPRead_) onUDPRead_(data, header.size, batch->peerIP, header.port);
    } catch (...) {
      // Nothing thrown by a handler may cross the event loop; that datagram is lost.
      if (!gone) dropped_.fetch_add(1);
    }
    // Deactivated (or destroyed) by the handler: neither the queue nor the server may be
    // touched any more.
    if (gone) return;
  }

  drainGone_ = nullptr;
  draining_ = false;
  // The turn's limit was reached: the rest follows in the next turn of the event loop.
  if (more && wake_) wake_();
  if (handled > 0 && onBatchEnd_) {
    try {
      onBatchEnd_();
    } catch (...) {
      // Same rule as for the datagram handler: nothing crosses the event loop.
    }
  }
}

std::string UDPServer::LocalHostName() { return HostName(); }

std::string UDPServer::LocalAddress() {
  return IPv4Text(ChooseHostAddress(ResolveIPv4(LocalHostName()), InterfaceAddresses()));
}

}  // namespace zeltrak::net
