/*
 * Runs the UDP service against real loopback sockets, from activation and port changes to
 * delivery, batching, floods and failures. A typical test installs its handlers, activates the
 * server on a port just found free, sends datagrams and then turns the event loop until the
 * expected deliveries are in. Handlers run from Drain inside that loop, so nothing is handed over
 * while the loop stands still, and they can fill plain vectors without a lock. Port probes and
 * descriptor counts before and after show whether sockets were closed.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "net/UDPServer.h"
#include "tests/net/EventLoop.h"
#include "tests/net/LoopbackPeer.h"

namespace zeltrak::net {
namespace {

using namespace std::chrono_literals;
using testing::Bytes;
using testing::FreeUdpPort;
using testing::LoopbackSender;
using testing::OpenDescriptorCount;
using testing::PortBlocker;
using testing::UdpPortIsFree;

using testing::TestLoop;

bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
  return TestLoop().RunUntil(done, limit);
}
void RunEventsFor(std::chrono::milliseconds time) { TestLoop().RunFor(time); }

// The service as a program runs it: the wake posts a drain to the test's GUI-thread loop. With
// `watchSockets`, the loop also watches the sockets as the Qt view does, and `watchSwitches`
// records each start (true) and rest (false) of that watch.
class LoopServer : public UDPServer {
 public:
  explicit LoopServer(bool watchSockets = false) {
    // The drain is posted under `this` as its key, so that the destructor can drop the ones still
    // waiting; one that ran later would use a destroyed server.
    SetWake([this] { TestLoop().Post(this, [this] { Drain(); }); });
    if (watchSockets) {
      SetSocketWatch([this](const std::vector<std::intptr_t>& handles, bool watch) {
        // Calls without any socket are left out of the record, so one activation shows up as
        // exactly one `true`.
        if (!handles.empty()) watchSwitches.push_back(watch);
        TestLoop().Watch(this, handles, watch, [this] { Drain(); });
      });
    }
  }
  std::vector<bool> watchSwitches;
  // The receive thread ends before the drains it posted are dropped.
  ~LoopServer() {
    // Stopping here rather than in the base destructor matters because the watch callback writes
    // to watchSwitches, which is gone by the time the base is destroyed.
    SetActive(false);
    TestLoop().Forget(this);
  }
};

struct Delivery {
  Bytes bytes;
  std::string peerIP;
  int peerPort;
};

// A server whose handler keeps every delivery and counts batch ends.
struct RecordingServer {
  RecordingServer() {
    server.SetOnUDPRead([this](const std::uint8_t* data, std::size_t size,
                               const std::string& peerIP, int peerPort) {
      // The bytes are copied, so tests can compare them after the handler has returned, whatever
      // becomes of the server's buffer.
      deliveries.push_back(Delivery{Bytes(data, data + size), peerIP, peerPort});
    });
    // Stores the running total, so the difference between neighbours is a batch's size: totals of
    // 4096 and 4596 mean batches of 4096 and 500.
    server.SetOnBatchEnd([this] { batchEnds.push_back(deliveries.size()); });
  }

  // One turn of the loop can hand over several datagrams and jump past the count, hence >=. Tests
  // that need an exact number compare the size afterwards.
  bool WaitForDeliveries(std::size_t count) {
    return RunEventsUntil([&] { return deliveries.size() >= count; });
  }

  LoopServer server;
  std::vector<Delivery> deliveries;
  std::vector<std::size_t> batchEnds;  // deliveries seen when each batch ended
};

// The 20-byte "/CURSOR" message with two floats.
const Bytes kCursor = {0x2F, 0x43, 0x55, 0x52, 0x53, 0x4F, 0x52, 0x00, 0x2C, 0x66,
                       0x66, 0x00, 0x3E, 0x80, 0x00, 0x00, 0x3F, 0x40, 0x00, 0x00};

// Values wrap at 256. The step of 7 is odd, so they repeat only after 256 bytes, and a shifted or
// mixed-up datagram does not compare equal. Seed 200 gives 200, 207 and so on, reaching 0 at index
// 8.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

// Meant for a server that has no binding yet, where activation makes one from the default port.
// SetPort below also handles a binding that already exists.
void ActivateOn(UDPServer& server, int port) {
  server.SetDefaultPort(port);
  server.SetActive(true);
}

TEST(UDPServer, ActivatesOnDefaultPortAndDeactivatesLeavingOneClearedBinding) {
  const int port = FreeUdpPort();
  // Counted before the server exists, so the later differences cover everything it opens.
  const int descriptorsBefore = OpenDescriptorCount();
  LoopServer server;
  EXPECT_EQ(server.DefaultPort(), 7000);
  EXPECT_EQ(server.BufferSize(), 8192);
  EXPECT_FALSE(server.Active());
  EXPECT_EQ(server.BoundPort(), 0);

  ActivateOn(server, port);
  EXPECT_TRUE(server.Active());
  EXPECT_EQ(server.BoundPort(), port);
  ASSERT_EQ(server.Bindings().size(), 1u);
  EXPECT_EQ(server.Bindings()[0].ip, "");
  EXPECT_EQ(server.Bindings()[0].port, port);
  EXPECT_FALSE(UdpPortIsFree(port));

  server.SetActive(true);  // already active: nothing happens
  EXPECT_EQ(server.BoundPort(), port);
  // One more descriptor is the socket of the one binding: the repeated activation opened no second
  // one, and the receive thread keeps none of its own.
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore + 1);

  server.SetActive(false);
  EXPECT_FALSE(server.Active());
  EXPECT_EQ(server.BoundPort(), 0);
  ASSERT_EQ(server.Bindings().size(), 1u);
  // The binding stays in the list but loses its port, which is why SetPort writes the port into it
  // again before switching on.
  EXPECT_EQ(server.Bindings()[0].port, 0);
  EXPECT_TRUE(UdpPortIsFree(port));
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);

  server.SetActive(false);  // already inactive: nothing happens
  EXPECT_FALSE(server.Active());
}

TEST(UDPServer, DestroyingAnActiveServerReleasesItsPort) {
  const int port = FreeUdpPort();
  const int descriptorsBefore = OpenDescriptorCount();
  {
    LoopServer server;
    ActivateOn(server, port);
    EXPECT_FALSE(UdpPortIsFree(port));
  }
  EXPECT_TRUE(UdpPortIsFree(port));
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

TEST(UDPServer, HandsOverExactBytesAndSender) {
  RecordingServer rec;
  const int port = FreeUdpPort();
  ActivateOn(rec.server, port);
  LoopbackSender sender;

  // The 8192-byte buffer's full size is still one whole datagram.
  const Bytes sent[] = {kCursor, Bytes{0x00}, Pattern(8191, 3), Pattern(8192, 200),
                        Bytes{0xFF, 0x00, 0x80, 0x7F}};
  for (const Bytes& datagram : sent) sender.SendTo(port, datagram);

  ASSERT_TRUE(rec.WaitForDeliveries(std::size(sent)));
  ASSERT_EQ(rec.deliveries.size(), std::size(sent));
  for (std::size_t i = 0; i < std::size(sent); ++i) {
    EXPECT_EQ(rec.deliveries[i].bytes, sent[i]) << "datagram " << i;
    EXPECT_EQ(rec.deliveries[i].peerIP, "127.0.0.1");
    EXPECT_EQ(rec.deliveries[i].peerPort, sender.Port());
  }
  // A single zero byte must not count as empty, nor a full buffer of 8192 bytes as oversized.
  EXPECT_EQ(rec.server.DroppedCount(), 0u);
}

TEST(UDPServer, DrainsQueuedDatagramsInBatchesInArrivalOrder) {
  RecordingServer rec;
  const int port = FreeUdpPort();
  ActivateOn(rec.server, port);
  LoopbackSender sender;

  // All of them are sent before the event loop gets a turn; the receive thread queues them
  // meanwhile.
  constexpr int kQueued = 200;
  for (int i = 0; i < kQueued; ++i) {
    Bytes datagram = kCursor;
    // Bytes 16 and 17 belong to the second float and carry the sequence number, low byte first:
    // 199 is stored as 0xC7, 0x00.
    datagram[16] = static_cast<std::uint8_t>(i);
    datagram[17] = static_cast<std::uint8_t>(i >> 8);
    sender.SendTo(port, datagram);
  }

  ASSERT_TRUE(rec.WaitForDeliveries(kQueued));
  // Gives a late batch end, or a datagram delivered twice, time to show up before the checks.
  RunEventsFor(50ms);
  // Each batch ends once, behind at least one datagram, and the last one behind all of them.
  ASSERT_FALSE(rec.batchEnds.empty());
  std::size_t previous = 0;
  for (std::size_t end : rec.batchEnds) {
    // Strictly greater, because a batch end without a new datagram would repeat the previous
    // total.
    EXPECT_GT(end, previous);
    previous = end;
  }
  EXPECT_EQ(previous, static_cast<std::size_t>(kQueued));
  ASSERT_EQ(rec.deliveries.size(), static_cast<std::size_t>(kQueued));
  for (int i = 0; i < kQueued; ++i) {
    const Bytes& got = rec.deliveries[static_cast<std::size_t>(i)].bytes;
    EXPECT_EQ(got[16] | (got[17] << 8), i);
  }

  // Quiet again: no further batch without new datagrams.
  const std::size_t batches = rec.batchEnds.size();
  RunEventsFor(100ms);
  EXPECT_EQ(rec.batchEnds.size(), batches);
}

TEST(UDPServer, BusyGuiThreadLosesNothingThatArrivesMeanwhile) {
  // Far more datagrams than the system's receive buffer holds arrive while the handler keeps
  // the GUI thread busy: the receive thread takes them in the meantime.
  constexpr int kDuringBusy = 40000;
  LoopServer server;
  const int port = FreeUdpPort();
  std::vector<int> sequence;
  server.SetOnUDPRead([&](const std::uint8_t* data, std::size_t size, const std::string&, int) {
    // A failed ASSERT inside a lambda leaves only the lambda, not the test; the sequence then
    // stays short and the wait below fails.
    ASSERT_EQ(size, kCursor.size());
    sequence.push_back(data[16] | (data[17] << 8) | (data[18] << 16));
    // Only the handler call for the first datagram starts the flood; the later calls just record
    // their number.
    if (sequence.size() != 1) return;
    std::thread flood([port] {
      LoopbackSender sender;
      Bytes datagram = kCursor;
      for (int i = 1; i <= kDuringBusy; ++i) {
        datagram[16] = static_cast<std::uint8_t>(i);
        datagram[17] = static_cast<std::uint8_t>(i >> 8);
        datagram[18] = static_cast<std::uint8_t>(i >> 16);
        sender.SendTo(port, datagram);
        // A pause after every 200 datagrams, 200 pauses in all, gives the receive thread a chance
        // to empty the socket.
        if (i % 200 == 0) std::this_thread::sleep_for(1ms);
      }
    });
    // Joining inside the handler keeps the GUI thread busy until the last datagram is sent, so
    // only the receive thread can take them off the socket.
    flood.join();
  });
  ActivateOn(server, port);
  LoopbackSender first;
  Bytes start = kCursor;
  // The first datagram carries 0 and the flood 1 to 40000, so each number must equal its index in
  // the sequence.
  start[16] = start[17] = start[18] = 0;
  first.SendTo(port, start);

  ASSERT_TRUE(RunEventsUntil([&] { return sequence.size() >= kDuringBusy + 1; }, 30s))
      << "handled " << sequence.size();
  for (int i = 0; i <= kDuringBusy; ++i) ASSERT_EQ(sequence[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(server.DroppedCount(), 0u);
}

TEST(UDPServer, ReadersSwitchBetweenGuiAndReceiveThreadKeepingOrderAndLosingNothing) {
  // Paced datagrams, which the GUI thread reads itself; then a flood far larger than the system's
  // receive buffer while the handler holds the GUI thread, which the receive thread must take
  // over; then paced ones again, which go back to the GUI thread. Every one arrives once, in
  // order, whoever read it.
  constexpr int kPaced = 300;
  constexpr int kFlood = 40000;
  constexpr int kTotal = 2 * kPaced + kFlood;
  LoopServer server(true);
  const int port = FreeUdpPort();
  // The flags are atomic because the handler and the sender thread share them. The sequence needs
  // no such care, as the sender never touches it and the test reads it on the thread that runs the
  // loop.
  std::atomic<bool> held{false};
  std::atomic<bool> floodSent{false};
  std::vector<int> sequence;
  server.SetOnUDPRead([&](const std::uint8_t* data, std::size_t size, const std::string&, int) {
    ASSERT_EQ(size, kCursor.size());
    sequence.push_back(data[16] | (data[17] << 8) | (data[18] << 16));
    // Number 299, the last paced datagram, is where the handler stops the GUI thread until the
    // flood has been sent.
    if (sequence.back() != kPaced - 1) return;
    held = true;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // Both waits between the threads have a deadline, so a lost datagram ends in a failed test and
    // not in a hang.
    while (!floodSent && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
  });
  ActivateOn(server, port);
  ASSERT_EQ(server.watchSwitches, std::vector<bool>{true});

  std::thread sender([&] {
    LoopbackSender loopback;
    Bytes datagram = kCursor;
    auto send = [&](int i) {
      datagram[16] = static_cast<std::uint8_t>(i);
      datagram[17] = static_cast<std::uint8_t>(i >> 8);
      datagram[18] = static_cast<std::uint8_t>(i >> 16);
      loopback.SendTo(port, datagram);
    };
    for (int i = 0; i < kPaced; ++i) {
      send(i);
      std::this_thread::sleep_for(1ms);
    }
    // The flood must not start before the handler holds the GUI thread, or that thread could still
    // read part of it itself.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!held && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    for (int i = kPaced; i < kPaced + kFlood; ++i) {
      send(i);
      if (i % 200 == 0) std::this_thread::sleep_for(1ms);
    }
    floodSent = true;
    for (int i = kPaced + kFlood; i < kTotal; ++i) {
      send(i);
      std::this_thread::sleep_for(1ms);
    }
  });
  // The result is kept and asserted only after the join: a failing ASSERT returns at once, and
  // destroying a thread that is still joinable ends the whole program.
  const bool all = RunEventsUntil([&] { return sequence.size() >= kTotal; }, 60s);
  sender.join();
  ASSERT_TRUE(all) << "handled " << sequence.size() << " of " << kTotal;
  // A lost, repeated or swapped datagram moves a number away from its index, so this one
  // comparison covers all three.
  for (int i = 0; i < kTotal; ++i) ASSERT_EQ(sequence[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(server.DroppedCount(), 0u);
  // The receive thread read while the GUI thread was held, and the GUI thread reads again once
  // the paced ones follow.
  EXPECT_NE(std::find(server.watchSwitches.begin(), server.watchSwitches.end(), false),
            server.watchSwitches.end());
  // Waited for instead of read once, since the switch back to the GUI thread may come after the
  // last datagram was handled.
  EXPECT_TRUE(RunEventsUntil([&] { return server.watchSwitches.back(); }, 2s));
}

TEST(UDPServer, QueueGivesBackWhatABurstGrewOnceItIsHandedOver) {
  // While the first datagram's handler holds the GUI thread, 2,000 datagrams of 4 KiB pile up
  // in the receive queue; once they are handed over, queue and batch are back to a steady size.
  constexpr int kBurst = 2000;
  constexpr std::size_t kBurstBytes = kBurst * std::size_t{4096};
  LoopServer server;
  const int port = FreeUdpPort();
  int handled = 0;
  std::size_t heldDuringBurst = 0;
  server.SetOnUDPRead([&](const std::uint8_t*, std::size_t, const std::string&, int) {
    if (++handled != 1) return;
    std::thread burst([port] {
      LoopbackSender sender;
      for (int i = 0; i < kBurst; ++i) {
        sender.SendTo(port, Pattern(4096, static_cast<std::uint8_t>(i)));
        // Paced below what the system's buffer holds, so none is lost on a busy machine.
        if (i % 8 == 7) std::this_thread::sleep_for(1ms);
      }
    });
    burst.join();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The join proves only that the burst was sent. This waits until the receive thread has moved
    // all 2000 * 4096 = 8,192,000 bytes into the queue, while the handler still blocks the
    // draining.
    while (server.QueueBytesHeld() < kBurstBytes && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    heldDuringBurst = server.QueueBytesHeld();
  });
  ActivateOn(server, port);
  LoopbackSender first;
  first.SendTo(port, kCursor);

  ASSERT_TRUE(RunEventsUntil([&] { return handled == kBurst + 1; }, 30s)) << "handled " << handled;
  EXPECT_GE(heldDuringBurst, kBurstBytes);
  // The limit is 524,288 bytes, far below the 8,192,000 of the burst, so a queue that kept its
  // grown memory would fail here.
  EXPECT_LE(server.QueueBytesHeld(), std::size_t{512 * 1024});  // twice the steady size
}

TEST(UDPServer, FloodIsSplitIntoBoundedTurns) {
  RecordingServer rec;
  const int port = FreeUdpPort();
  ActivateOn(rec.server, port);
  LoopbackSender sender;

  constexpr std::size_t kTurnLimit = 4096;
  // 4596 datagrams cannot fit into one turn of at most 4096, so at least two batches must follow.
  constexpr std::size_t kSent = kTurnLimit + 500;
  for (std::size_t i = 0; i < kSent; ++i) sender.SendTo(port, kCursor);
  // The result is ignored on purpose: if the system lost some datagrams, the checks below work
  // with those that arrived.
  RunEventsUntil([&] { return rec.deliveries.size() >= kSent; });
  RunEventsFor(50ms);

  // With no more than 4096 deliveries a single batch would be correct, and the test could not show
  // any splitting.
  if (rec.deliveries.size() <= kTurnLimit) {
    GTEST_SKIP() << "the receive buffer here held only " << rec.deliveries.size() << " datagrams";
  }
  ASSERT_GE(rec.batchEnds.size(), 2u);
  std::size_t previous = 0;
  for (std::size_t end : rec.batchEnds) {
    EXPECT_LE(end - previous, kTurnLimit);
    previous = end;
  }
  EXPECT_EQ(previous, rec.deliveries.size());
}

TEST(UDPServer, DropsEmptyAndOversizedDatagramsAndGoesOnReceiving) {
  RecordingServer rec;
  const int port = FreeUdpPort();
  ActivateOn(rec.server, port);
  LoopbackSender sender;

  struct Step {
    Bytes datagram;
    bool handled;
  };
  // The sizes sit on both sides of the 8192-byte limit: 8192 is handled, 8193 must be dropped
  // whole and not cut to fit. 65507 is the largest payload of a UDP datagram over IPv4, 65535 less
  // 20 and 8 bytes of headers.
  const Step steps[] = {
      {Pattern(4, 1), true},     {Bytes{}, false},          {Pattern(8, 2), true},
      {Pattern(8193, 3), false}, {Pattern(9000, 4), false}, {Pattern(65507, 5), false},
      {Bytes{}, false},          {Pattern(8192, 6), true},  {kCursor, true},
  };
  std::vector<Bytes> expected;
  for (const Step& step : steps) {
    sender.SendTo(port, step.datagram);
    if (step.handled) expected.push_back(step.datagram);
  }

  ASSERT_TRUE(rec.WaitForDeliveries(expected.size()));
  // Extra time in which a datagram that should have been dropped would still turn up as a
  // delivery.
  RunEventsFor(100ms);
  ASSERT_EQ(rec.deliveries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rec.deliveries[i].bytes, expected[i]) << "handled datagram " << i;
  }
  // Two empty datagrams and the three of 8193, 9000 and 65507 bytes.
  EXPECT_EQ(rec.server.DroppedCount(), 5u);
  // Receiving an empty datagram returns 0, which on a stream socket would mean the end of the
  // connection; here it must not stop the service.
  EXPECT_TRUE(rec.server.Active());

  // A later, separate arrival is still handled.
  sender.SendTo(port, kCursor);
  ASSERT_TRUE(rec.WaitForDeliveries(expected.size() + 1));
  EXPECT_EQ(rec.deliveries.back().bytes, kCursor);
}

TEST(UDPServer, HandlerExceptionsStayInsideAndCostOnlyTheirDatagram) {
  LoopServer server;
  std::vector<std::uint8_t> firstBytes;
  int batchEnds = 0;
  server.SetOnUDPRead([&](const std::uint8_t* data, std::size_t, const std::string&, int) {
    firstBytes.push_back(data[0]);
    if (data[0] == 1) throw std::runtime_error("handler failed");
    if (data[0] == 2) throw 42;  // not even a std::exception
  });
  server.SetOnBatchEnd([&] { ++batchEnds; });
  const int port = FreeUdpPort();
  ActivateOn(server, port);
  LoopbackSender sender;

  // A good datagram follows each failing one, 3 after 1 and 4 after 2, to show that an exception
  // does not cost the rest of the batch.
  for (int first : {0, 1, 3, 2, 4}) sender.SendTo(port, Bytes{static_cast<std::uint8_t>(first)});
  ASSERT_TRUE(RunEventsUntil([&] { return firstBytes.size() >= 5; }));
  EXPECT_EQ(firstBytes, (std::vector<std::uint8_t>{0, 1, 3, 2, 4}));
  // A datagram whose handler threw counts as dropped, although the handler did see it.
  EXPECT_EQ(server.DroppedCount(), 2u);
  EXPECT_TRUE(server.Active());
  // How many batches the five datagrams form depends on timing; what matters is that the batch end
  // still comes after an exception.
  EXPECT_GE(batchEnds, 1);
}

TEST(UDPServer, HandlerMayDeactivateTheServerWhileItsDatagramStaysIntact) {
  LoopServer server;
  const int port = FreeUdpPort();
  const Bytes first = Pattern(8192, 9);
  int calls = 0;
  int batchEnds = 0;
  Bytes seenAfterDeactivation;
  server.SetOnUDPRead([&](const std::uint8_t* data, std::size_t size, const std::string&, int) {
    ++calls;
    // Closes the socket from inside the running drain. The data pointer is read only afterwards,
    // so the server must keep the datagram's memory until the handler returns.
    server.SetActive(false);
    seenAfterDeactivation.assign(data, data + size);
  });
  server.SetOnBatchEnd([&] { ++batchEnds; });
  ActivateOn(server, port);
  LoopbackSender sender;
  sender.SendTo(port, first);
  // May already be waiting in the queue when the first handler switches the server off; it must
  // not be handed over after that.
  sender.SendTo(port, kCursor);

  ASSERT_TRUE(RunEventsUntil([&] { return calls >= 1; }));
  RunEventsFor(100ms);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenAfterDeactivation, first);
  EXPECT_FALSE(server.Active());
  EXPECT_TRUE(UdpPortIsFree(port));
  // A batch whose handler switched the server off gets no batch end.
  EXPECT_EQ(batchEnds, 0);
}

TEST(UDPServer, NestedEventLoopInTheHandlerDoesNotReenterIt) {
  // A message box shown from the handler runs its own event loop while more datagrams wait;
  // where the GUI thread watches the sockets, the readable socket must not spin that loop.
  for (const bool watchSockets : {false, true}) {
    SCOPED_TRACE(watchSockets ? "GUI thread watches the sockets" : "receive thread reads");
    LoopServer server(watchSockets);
    const int port = FreeUdpPort();
    int depth = 0;
    int deepest = 0;
    std::vector<Bytes> seen;
    server.SetOnUDPRead([&](const std::uint8_t* data, std::size_t size, const std::string&, int) {
      ++depth;
      deepest = std::max(deepest, depth);
      const Bytes before(data, data + size);
      // Only the first call runs a nested loop. A drain started from there finds a handler still
      // active and must deliver nothing, otherwise the depth would reach 2.
      if (seen.empty()) RunEventsFor(50ms);
      seen.emplace_back(data, data + size);
      EXPECT_EQ(seen.back(), before) << "datagram changed while its handler ran";
      --depth;
    });
    ActivateOn(server, port);
    LoopbackSender sender;
    // All three have the same size but different bytes, so a buffer overwritten during the nested
    // loop shows up in the comparison with the copy made before it.
    const Bytes sent[] = {Pattern(100, 1), Pattern(100, 2), Pattern(100, 3)};
    for (const Bytes& datagram : sent) sender.SendTo(port, datagram);

    ASSERT_TRUE(RunEventsUntil([&] { return seen.size() >= 3; }));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(seen, std::vector<Bytes>(std::begin(sent), std::end(sent)));
  }
}

TEST(UDPServer, PortInUseFailsWithItsTextAndLeavesNoSocketOpen) {
  const int taken = FreeUdpPort();
  PortBlocker blocker(taken);
  // Taken after the blocker has opened its own socket, so that only the server's descriptors can
  // make a difference.
  const int descriptorsBefore = OpenDescriptorCount();
  LoopServer server;
  server.SetDefaultPort(taken);
  try {
    server.SetActive(true);
    FAIL() << "activation on a taken port succeeded";
  } catch (const SocketError& error) {
    // This failure has a message of its own, without the "Socket-Fehler #" line and number that
    // other bind errors show.
    EXPECT_EQ(error.Code(), 10048);
    EXPECT_STREQ(error.what(),
                 "Socket konnte nicht gebunden werden. Adresse und Port werden bereits benutzt.");
  }
  EXPECT_FALSE(server.Active());
  EXPECT_EQ(server.BoundPort(), 0);
  // The binding made from the default port stays for the next attempt.
  ASSERT_EQ(server.Bindings().size(), 1u);
  // Unlike a normal deactivation, a failed activation leaves the port number in the binding.
  EXPECT_EQ(server.Bindings()[0].port, taken);
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

TEST(UDPServer, FailedActivationClosesTheSocketsItAlreadyBound) {
  const int freePort = FreeUdpPort();
  const int taken = FreeUdpPort();
  // FreeUdpPort releases its port before returning, so two calls in a row could yield the same
  // number.
  ASSERT_NE(freePort, taken);
  PortBlocker blocker(taken);
  const int descriptorsBefore = OpenDescriptorCount();
  LoopServer server;
  // The free port comes first, so one socket is already bound when the second binding fails and
  // has to be closed again.
  server.Bindings() = {UDPBinding{"", freePort}, UDPBinding{"", taken}};
  EXPECT_THROW(server.SetActive(true), SocketError);
  EXPECT_FALSE(server.Active());
  EXPECT_TRUE(UdpPortIsFree(freePort));
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

TEST(UDPServer, OtherBindFailuresCarryTheTranslatedCodeAndText) {
  struct Case {
    std::string ip;
    int code;
    const char* text;
  };
  const Case cases[] = {
      // Not an address of this machine.
      {"192.0.2.1", 10049,
       "Socket-Fehler # 10049\r\nDie angeforderte Adresse kann nicht zugewiesen werden."},
      {"not-an-address", 10022, "Socket-Fehler # 10022\r\nUngültiges Argument."},
  };
  const int descriptorsBefore = OpenDescriptorCount();
  for (const Case& c : cases) {
    LoopServer server;
    // The port is a free one, so the address is what makes the activation fail.
    server.Bindings() = {UDPBinding{c.ip, FreeUdpPort()}};
    try {
      server.SetActive(true);
      ADD_FAILURE() << "binding " << c.ip << " succeeded";
    } catch (const SocketError& error) {
      EXPECT_EQ(error.Code(), c.code) << c.ip;
      EXPECT_STREQ(error.what(), c.text) << c.ip;
    }
    EXPECT_FALSE(server.Active());
  }
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

TEST(UDPServer, PrivilegedPortIsRefusedWithAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may bind every port";
  LoopServer server;
  // Linux by default reserves ports below 1024 for privileged processes.
  server.SetDefaultPort(1);
  try {
    server.SetActive(true);
    // That limit can be lowered, or the process may hold the capability without being root; then
    // there is no refusal to test.
    GTEST_SKIP() << "this system lets unprivileged programs bind port 1";
  } catch (const SocketError& error) {
    EXPECT_EQ(error.Code(), 10013);
    EXPECT_STREQ(error.what(), "Socket-Fehler # 10013\r\nZugriff verweigert.");
  }
  EXPECT_FALSE(server.Active());
}

TEST(UDPServer, NoBindingAndNoUsableDefaultPortFails) {
  // A default port of 0 creates no binding at all, whereas 0 written into an existing binding lets
  // the system choose a port, as PortNumbersBindTheirLow16Bits shows.
  for (int port : {0, -1, -7000}) {
    LoopServer server;
    server.SetDefaultPort(port);
    try {
      server.SetActive(true);
      ADD_FAILURE() << "activation with default port " << port << " succeeded";
    } catch (const SocketError& error) {
      EXPECT_STREQ(error.what(), "Es wurde keine Bindung angegeben.") << port;
    }
    EXPECT_FALSE(server.Active());
    EXPECT_TRUE(server.Bindings().empty());
  }
}

// Set Port as the main window does it: off, new default port, first binding follows, on.
void SetPort(UDPServer& server, int port) {
  // Switching off comes first because SetActive(true) does nothing on a server that is already
  // active.
  server.SetActive(false);
  server.SetDefaultPort(port);
  // Deactivation has set this port to 0 and the default port is used only while there is no
  // binding, so without this line the service would come up on a port of the system's choice.
  if (!server.Bindings().empty()) server.Bindings()[0].port = port;
  server.SetActive(true);
}

TEST(UDPServer, SetPortMovesTheServiceToTheNewPort) {
  RecordingServer rec;
  const int oldPort = FreeUdpPort();
  ActivateOn(rec.server, oldPort);
  // The server still holds the old port here, so the probe cannot return it.
  int newPort = FreeUdpPort();
  ASSERT_NE(newPort, oldPort);

  SetPort(rec.server, newPort);
  EXPECT_EQ(rec.server.BoundPort(), newPort);
  EXPECT_EQ(rec.server.DefaultPort(), newPort);
  EXPECT_TRUE(UdpPortIsFree(oldPort));
  EXPECT_FALSE(UdpPortIsFree(newPort));

  LoopbackSender sender;
  sender.SendTo(newPort, kCursor);
  ASSERT_TRUE(rec.WaitForDeliveries(1));

  // The same port again restarts the service on it.
  SetPort(rec.server, newPort);
  EXPECT_EQ(rec.server.BoundPort(), newPort);
  sender.SendTo(newPort, Pattern(12, 5));
  ASSERT_TRUE(rec.WaitForDeliveries(2));
  EXPECT_EQ(rec.deliveries[1].bytes, Pattern(12, 5));
}

TEST(UDPServer, PortNumbersBindTheirLow16Bits) {
  const int wanted = FreeUdpPort();
  struct Case {
    int number;
    int expectedPort;  // 0: the system's choice
  };
  // Only the number modulo 65536 reaches the socket. If the wanted port is 40000, both 105536 and
  // -25536 bind 40000, while 65536 becomes 0 and leaves the choice to the system.
  const Case cases[] = {{0, 0}, {65536, 0}, {65536 + wanted, wanted}, {wanted - 65536, wanted}};
  for (const Case& c : cases) {
    RecordingServer rec;
    // This first activation creates the binding that SetPort then changes; without it, the default
    // port 0 would fail for lack of a binding.
    ActivateOn(rec.server, FreeUdpPort());
    SetPort(rec.server, c.number);
    ASSERT_TRUE(rec.server.Active()) << c.number;
    // The default port keeps the number as given, and BoundPort reports the one really in use.
    EXPECT_EQ(rec.server.DefaultPort(), c.number);
    const int bound = rec.server.BoundPort();
    if (c.expectedPort == 0) {
      EXPECT_NE(bound, 0) << c.number;
    } else {
      EXPECT_EQ(bound, c.expectedPort) << c.number;
    }
    LoopbackSender sender;
    sender.SendTo(bound, kCursor);
    EXPECT_TRUE(rec.WaitForDeliveries(1)) << c.number;
  }
}

TEST(UDPServer, LocalHostNameAndAddress) {
  char name[256] = {};
  // The last byte of the buffer is held back and stays zero, because gethostname need not
  // terminate a name that it had to cut.
  ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(UDPServer::LocalHostName(), name);

  const std::string address = UDPServer::LocalAddress();
  in_addr parsed{};
  // Parsing the address and printing it again gives its normal form, so the comparison fails for
  // any other spelling of the same address.
  ASSERT_EQ(::inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
  char canonical[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &parsed, canonical, sizeof canonical);
  EXPECT_EQ(address, canonical);  // dotted decimal without leading zeros
}

}  // namespace
}  // namespace zeltrak::net
