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
// While the GUI thread reads the sockets itself and datagrams arrive, the receive thread looks
// this often whether it keeps up (less often while few arrive, as from a controller); a GUI
// thread that has read nothing for kHeldUp while datagrams wait is held up. Both together stay
// well below the time a sudden flood needs to fill the system's buffer (about 10,000 small
// datagrams).
constexpr auto kWatch = std::chrono::milliseconds(25);
constexpr auto kWatchWhileFew = std::chrono::milliseconds(50);
constexpr int kFew = 10;  // datagrams the GUI thread read since the last look
constexpr auto kHeldUp = std::chrono::milliseconds(15);
// Once the receive thread has taken the sockets over, it keeps them at least this long, so a
// rate the GUI thread only just keeps up with does not switch readers back and forth.
constexpr auto kLeastThreadSpell = std::chrono::milliseconds(200);

// One queued datagram: this header, then its bytes.
struct RecordHeader {
  std::uint32_t size;
  std::uint32_t address;  // host byte order
  std::uint16_t port;
};

enum class Reader { kGui, kThread };

// What one take of the GUI thread brought.
enum class Took {
  kNone,
  kQueued,   // datagrams the receive thread had queued
  kRead,     // datagrams read from the sockets, which may hold more
  kReadAll,  // datagrams read from the sockets, which are empty for now
};

}  // namespace

// Who takes datagrams from the sockets. Either the GUI thread, while it keeps up: one thread
// wakes per datagram, as in a plain program. Or the receive thread, which waits on all sockets,
// takes what arrives in runs of datagrams and queues it for the GUI thread (waking it once for
// each run it has not yet taken), so a GUI thread that is held up or behind loses nothing.
// Only one of them reads at a time, and the switch happens under the queue's lock: the GUI
// thread reads only once it has taken every queued datagram, so arrival order holds.
class UDPServer::Receiver {
 public:
  // `guiMayRead`: the GUI thread watches the sockets and reads them while it keeps up.
  Receiver(std::vector<DatagramSocket*> sockets, std::size_t bufferBytes,
           std::atomic<std::uint64_t>& dropped, UDPServer& server, bool guiMayRead)
      : sockets_(std::move(sockets)),
        waiter_({sockets_.begin(), sockets_.end()}),
        bufferBytes_(bufferBytes),
        dropped_(dropped),
        server_(server),
        guiMayRead_(guiMayRead),
        reader_(guiMayRead ? Reader::kGui : Reader::kThread) {
    if (guiMayRead_) {
      guiBuffers_.resize(kReceiveBatch * bufferBytes_);
      guiWaiter_ = std::make_unique<DatagramWaiter>(
          std::vector<const DatagramSocket*>(sockets_.begin(), sockets_.end()));
    }
    thread_ = std::thread([this] { Run(); });
  }

  ~Receiver() {
    stop_.store(true);
    waiter_.Stop();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      space_.notify_all();
      watch_.notify_all();
    }
    thread_.join();
  }

  // The sockets' handles, for the GUI thread's watch.
  std::vector<std::intptr_t> Handles() const {
    std::vector<std::intptr_t> handles;
    for (const DatagramSocket* socket : sockets_) handles.push_back(socket->Handle());
    return handles;
  }

  bool GuiReads() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return reader_ == Reader::kGui;
  }

  // On the GUI thread, when it is held up or behind: the receive thread takes the sockets.
  void HandToThread() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (reader_ != Reader::kGui) return;
    reader_ = Reader::kThread;
    threadSince_ = std::chrono::steady_clock::now();
    watch_.notify_one();
  }

  // Whether a datagram waits in a socket the GUI thread reads; false while the thread reads.
  bool SocketsReadable() {
    if (!GuiReads()) return false;
    try {
      return guiWaiter_->Wait(0);
    } catch (const SocketError&) {
      return false;
    }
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

  // On the GUI thread: moves every queued record into `into` (which must be empty) and gives
  // the queue the old storage back; with none queued and the sockets its to read, reads one
  // run from each socket into `into` instead.
  Took Take(std::vector<std::uint8_t>& into) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wakePosted_ = false;
      if (queue_.empty()) {
        if (reader_ != Reader::kGui) return Took::kNone;
        return ReadOnGuiThread(into);
      }
      into.swap(queue_);
    }
    space_.notify_one();
    return Took::kQueued;
  }

 private:
  // Under the lock, so the receive thread cannot take over halfway.
  Took ReadOnGuiThread(std::vector<std::uint8_t>& into) {
    bool full = false;
    for (DatagramSocket* socket : sockets_) {
      std::size_t got = 0;
      ReceiveStatus status = ReceiveStatus::kLost;
      try {
        status = socket->ReceiveMany(guiBuffers_.data(), bufferBytes_, guiInfos_, got);
      } catch (const SocketError&) {
        // An unusable socket counts like a passing failure.
      }
      if (status == ReceiveStatus::kLost) dropped_.fetch_add(1);
      Append(into, guiInfos_, guiBuffers_, got);
      if (got > 0) guiReadAt_ = std::chrono::steady_clock::now();
      guiRead_ += got;
      full = full || got == kReceiveBatch;
    }
    if (into.empty()) return Took::kNone;
    return full ? Took::kRead : Took::kReadAll;
  }

  // Appends datagrams as records, dropping the empty and the oversized.
  void Append(std::vector<std::uint8_t>& records,
              const std::array<DatagramInfo, kReceiveBatch>& infos,
              const std::vector<std::uint8_t>& buffers, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t size = infos[i].size;
      if (size == 0 || size > bufferBytes_ || infos[i].truncated) {
        dropped_.fetch_add(1);
        continue;
      }
      const RecordHeader header{static_cast<std::uint32_t>(size), infos[i].address, infos[i].port};
      const std::size_t at = records.size();
      // Grown by doubling, but not past the bound, which doubling would overshoot by half.
      if (at + sizeof header + size > records.capacity()) {
        records.reserve(
            std::max(at + sizeof header + size, std::min(2 * records.capacity(), kQueueBytes)));
      }
      records.resize(at + sizeof header + size);
      std::memcpy(records.data() + at, &header, sizeof header);
      std::memcpy(records.data() + at + sizeof header, buffers.data() + i * bufferBytes_, size);
    }
  }

  // While the GUI thread reads: wakes at the first arrival after a quiet spell, then looks every
  // little while whether the GUI thread keeps taking datagrams. When datagrams wait and it took
  // none for a while, it is held up, and this thread takes the sockets over; when none arrive
  // any more, this thread sleeps until the next one.
  void Watch() {
    bool ready = false;
    try {
      ready = waiter_.Wait(kPollMs);
    } catch (const SocketError&) {
      // Tried again after the stop flag is looked at.
    }
    if (stop_.load() || !ready) return;
    std::unique_lock<std::mutex> lock(mutex_);
    std::chrono::milliseconds interval = kWatch;
    while (true) {
      const std::uint64_t before = guiRead_;
      if (watch_.wait_for(lock, interval,
                          [&] { return stop_.load() || reader_ != Reader::kGui; })) {
        return;
      }
      interval = guiRead_ - before <= kFew ? kWatchWhileFew : kWatch;
      lock.unlock();
      bool waiting = false;
      try {
        waiting = waiter_.Wait(0);
      } catch (const SocketError&) {
        waiting = true;  // unknown: looked at again by the reader
      }
      lock.lock();
      if (stop_.load() || reader_ != Reader::kGui) return;
      const auto sinceRead = std::chrono::steady_clock::now() - guiReadAt_;
      if (waiting && sinceRead >= kHeldUp) {
        reader_ = Reader::kThread;
        threadSince_ = std::chrono::steady_clock::now();
        return;
      }
      // Nothing arrived since the last look: sleep until something does.
      if (!waiting && sinceRead >= kWatch) return;
    }
  }

  bool ThreadReads() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return reader_ == Reader::kThread;
  }

  void Run() {
    std::vector<std::uint8_t> buffers(kReceiveBatch * bufferBytes_);
    std::array<DatagramInfo, kReceiveBatch> infos{};

    while (!stop_.load()) {
      if (!ThreadReads()) {
        Watch();
        continue;
      }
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
        // Handed back to the GUI thread by the last run: it reads from here on.
        if (!ThreadReads()) break;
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
    // The GUI thread has taken all that was queued and this run emptied the socket: it keeps up
    // again and reads from here on, once it has taken this run.
    const bool handBack = guiMayRead_ && queue_.empty() && count < kReceiveBatch &&
                          std::chrono::steady_clock::now() - threadSince_ >= kLeastThreadSpell;
    Append(queue_, infos, buffers, count);
    if (handBack) reader_ = Reader::kGui;
    if (wakePosted_ || (queue_.empty() && !handBack)) return true;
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
  const bool guiMayRead_;
  // Under the lock: who reads, since when the thread does, and when the GUI thread last read a
  // datagram (the thread's sign that it keeps up).
  Reader reader_;
  std::chrono::steady_clock::time_point threadSince_;
  std::chrono::steady_clock::time_point guiReadAt_;
  std::uint64_t guiRead_ = 0;
  std::condition_variable watch_;
  // The GUI thread's, used under the lock.
  std::vector<std::uint8_t> guiBuffers_;
  std::array<DatagramInfo, kReceiveBatch> guiInfos_{};
  std::unique_ptr<DatagramWaiter> guiWaiter_;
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
  receiver_ =
      std::make_unique<Receiver>(std::move(receiving), static_cast<std::size_t>(bufferSize_),
                                 dropped_, *this, static_cast<bool>(socketWatch_));
  sockets_ = std::move(opened);
  active_ = true;
  KeepWatch();
}

void UDPServer::KeepWatch() {
  const bool watch = receiver_ != nullptr && socketWatch_ && receiver_->GuiReads();
  if (watch == watching_) return;
  watching_ = watch;
  socketWatch_(receiver_->Handles(), watch);
}

void UDPServer::Deactivate() {
  // The watch ends before the sockets close.
  if (socketWatch_ && receiver_ != nullptr) socketWatch_({}, false);
  watching_ = false;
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
  return batch_->offset < batch_->bytes.size() || receiver_->HasQueued() ||
         receiver_->SocketsReadable();
}

void UDPServer::Drain() {
  if (receiver_ == nullptr) return;
  // The handler may run a nested event loop (a message box); the drain running outside it
  // goes on with the queue once the handler returns, so none may start inside. Meanwhile the
  // receive thread takes the sockets, and the GUI thread's watch rests.
  if (draining_) {
    receiver_->HandToThread();
    KeepWatch();
    return;
  }
  draining_ = true;
  bool gone = false;
  drainGone_ = &gone;
  const std::shared_ptr<Batch> batch = batch_;

  const auto turnStart = std::chrono::steady_clock::now();
  int taken = 0;    // refused senders' datagrams count toward the turn's limits too
  int handled = 0;  // handed to the handler
  bool more = true;
  // The sockets were read empty: the watch tells when more arrive, without another read.
  bool readAll = false;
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
      const Took took = readAll ? Took::kNone : receiver_->Take(batch->bytes);
      if (took == Took::kNone) {
        more = false;
        break;
      }
      readAll = took == Took::kReadAll;
    }
    RecordHeader header{};
    std::memcpy(&header, batch->bytes.data() + batch->offset, sizeof header);
    const std::uint8_t* data = batch->bytes.data() + batch->offset + sizeof header;
    batch->offset += sizeof header + header.size;
    ++taken;
    if (senderCheck_ && !senderCheck_(header.address, header.port)) continue;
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
  // The turn's limit was reached: the rest follows in the next turn of the event loop, and a
  // GUI thread that cannot keep up leaves the sockets to the receive thread.
  if (more) {
    receiver_->HandToThread();
    if (wake_) wake_();
  }
  KeepWatch();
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
