// The datagram socket on its own: real sockets on loopback, a real sender on the other end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/DatagramSocket.h"
#include "net/SocketError.h"
#include "tests/net/LoopbackPeer.h"

namespace zeltrak::net {
namespace {

using testing::Bytes;
using testing::LoopbackSender;
using testing::PortBlocker;

constexpr std::uint32_t kLoopback = 0x7F000001;
// Size of the receive buffer; the cases of exactly this size and one byte more test the edge of
// truncation.
constexpr std::size_t kBuffer = 8192;

// Gives bytes that count up from `first` and wrap after 255, so a shifted or mixed-up payload is
// noticed. Size 4 from 0 gives 0, 1, 2, 3.
Bytes Numbered(std::size_t size, std::uint8_t first) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

// A socket bound to 127.0.0.1 on a port of the system's choice.
DatagramSocket LoopbackSocket() { return DatagramSocket::Bound("127.0.0.1", 0, 1 << 20); }

// Waits for the socket to have a datagram, so a receive does not race the sender.
void AwaitDatagram(const DatagramSocket& socket) {
  // ASSERT_TRUE returns only from this helper. The calling test goes on after a timeout and fails
  // at its own receive checks.
  DatagramWaiter waiter({&socket});
  ASSERT_TRUE(waiter.Wait(3000)) << "no datagram arrived";
}

struct BindCase {
  const char* what;
  std::string address;
  bool portInUse;
  // The Winsock number expected from Code(), such as 10048 for an address in use, not the system's
  // errno value.
  int code;
  std::string text;
  int err;  // whose strerror the system text is
};

TEST(DatagramSocket, BindFailuresCarryWinsockCodeTableTextAndSystemText) {
  // Holds its port for the whole test, so the bind that uses it must collide.
  const PortBlocker blocker(0);
  const BindCase cases[] = {
      {"port in use", "", true, 10048,
       "Socket konnte nicht gebunden werden. Adresse und Port werden bereits benutzt.", EADDRINUSE},
      {"no such local address", "192.0.2.1", false, 10049,
       "Socket-Fehler # 10049\r\nDie angeforderte Adresse kann nicht zugewiesen werden.",
       EADDRNOTAVAIL},
      {"not an address", "localhost", false, 10022, "Socket-Fehler # 10022\r\nUngültiges Argument.",
       EINVAL},
      {"leading zero", "127.0.0.01", false, 10022, "Socket-Fehler # 10022\r\nUngültiges Argument.",
       EINVAL},
  };
  for (const BindCase& c : cases) {
    // Each case opens its own socket, so a failed bind cannot influence the next case.
    DatagramSocket socket = DatagramSocket::Open();
    try {
      socket.Bind(c.address, c.portInUse ? blocker.Port() : 0);
      // Reached only if Bind did not throw. ADD_FAILURE records that and lets the remaining cases
      // run.
      ADD_FAILURE() << c.what << ": bound";
    } catch (const SocketError& error) {
      EXPECT_EQ(error.Code(), c.code) << c.what;
      EXPECT_EQ(std::string(error.what()), c.text) << c.what;
      // The system's wording differs between C libraries, so it is compared with strerror and not
      // with a fixed text.
      EXPECT_EQ(error.SystemText(), std::strerror(c.err)) << c.what;
    }
  }
}

TEST(DatagramSocket, BindsTheLow16BitsOfThePortAndTellsIt) {
  // An unbound socket reports port 0, so the nonzero port below must come from the bind.
  DatagramSocket unbound = DatagramSocket::Open();
  EXPECT_EQ(unbound.LocalPort(), 0);

  // 65536 is port 0: the system's choice.
  DatagramSocket chosen = DatagramSocket::Open();
  chosen.Bind("127.0.0.1", 0x10000);
  EXPECT_NE(chosen.LocalPort(), 0);

  // 65536 + p is p, which another socket holds.
  const PortBlocker blocker(0);
  DatagramSocket wrapped = DatagramSocket::Open();
  try {
    // For a blocker on port 40000 this passes 105536, whose low 16 bits are 40000 again, so the
    // bind must fail as in use.
    wrapped.Bind("", 0x10000 + blocker.Port());
    ADD_FAILURE() << "bound a port in use";
  } catch (const SocketError& error) {
    EXPECT_EQ(error.Code(), 10048);
  }
}

struct ReceiveCase {
  const char* what;
  std::uint32_t from;
  std::size_t size;
  // True when the datagram is larger than kBuffer; one that fills the buffer exactly is not
  // truncated.
  bool truncated;
};

TEST(DatagramSocket, ReceivesBytesSenderAndRealSizeOfOversizedDatagrams) {
  const ReceiveCase cases[] = {
      {"small", kLoopback, 20, false},
      {"exactly the buffer", kLoopback, kBuffer, false},
      {"one byte too long", kLoopback, kBuffer + 1, true},
      {"far too long", kLoopback, 60000, true},
      {"empty", kLoopback, 0, false},
      {"from another loopback address", 0x7F000002, 12, false},
  };
  DatagramSocket socket = LoopbackSocket();
  std::vector<std::uint8_t> buffer(kBuffer);
  for (const ReceiveCase& c : cases) {
    // A new sender for each case, so the reported address and port must come from this datagram
    // and not from an earlier one.
    const LoopbackSender sender(c.from);
    const Bytes sent = Numbered(c.size, 3);
    sender.SendTo(socket.LocalPort(), sent);
    AwaitDatagram(socket);
    DatagramInfo info;
    // The empty datagram must also give kReceived with size 0, which keeps it distinct from
    // kNoneWaiting.
    ASSERT_EQ(socket.Receive(buffer.data(), buffer.size(), info), ReceiveStatus::kReceived)
        << c.what;
    // The size is that of the datagram as sent, not of the part stored: 60000 is reported although
    // only 8192 bytes fit.
    EXPECT_EQ(info.size, c.size) << c.what;
    EXPECT_EQ(info.truncated, c.truncated) << c.what;
    EXPECT_EQ(info.address, c.from) << c.what;
    EXPECT_EQ(info.port, sender.Port()) << c.what;
    // Only the part that fits can be compared; for 60000 sent bytes that is the first 8192.
    const std::size_t stored = std::min(c.size, kBuffer);
    EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + static_cast<long>(stored), buffer.begin()))
        << c.what;
  }
  DatagramInfo none;
  // Each case took exactly one datagram, so the queue is empty now and Receive must return instead
  // of blocking.
  EXPECT_EQ(socket.Receive(buffer.data(), buffer.size(), none), ReceiveStatus::kNoneWaiting);
}

TEST(DatagramSocket, ReceiveManyTakesBatchesInArrivalOrder) {
  DatagramSocket socket = LoopbackSocket();
  const LoopbackSender sender;
  // Six more than one call can take, which forces a second, partly filled batch.
  constexpr std::size_t kSent = DatagramSocket::kMostPerBatch + 6;
  constexpr std::size_t kEach = 64;
  for (std::size_t i = 0; i < kSent; ++i) {
    // Every tenth one does not fit its slot.
    const std::size_t size = i % 10 == 9 ? kEach + 1 : 1 + i % kEach;
    // Sizes run from 1 to 65 and are never 0, so each datagram has a first byte to carry its
    // number. Number 0 has 1 byte, number 10 has 11, and number 9 has 65, one more than its slot.
    sender.SendTo(socket.LocalPort(), Numbered(size, static_cast<std::uint8_t>(i)));
  }
  AwaitDatagram(socket);

  // Slot i starts at i * kEach, whatever the size of the datagrams before it.
  std::vector<std::uint8_t> buffers(DatagramSocket::kMostPerBatch * kEach);
  std::vector<DatagramInfo> infos(DatagramSocket::kMostPerBatch + 10);  // more than one call takes
  // Counts across batches, so the order is checked from one call to the next and not only within a
  // batch.
  std::size_t next = 0;
  std::vector<std::size_t> batches;
  while (true) {
    std::size_t received = 0;
    const ReceiveStatus status = socket.ReceiveMany(buffers.data(), kEach, infos, received);
    if (status == ReceiveStatus::kNoneWaiting) {
      EXPECT_EQ(received, 0u);
      break;
    }
    ASSERT_EQ(status, ReceiveStatus::kReceived);
    batches.push_back(received);
    for (std::size_t i = 0; i < received; ++i, ++next) {
      const bool oversized = next % 10 == 9;
      const std::size_t size = oversized ? kEach + 1 : 1 + next % kEach;
      // An oversized datagram reports 65 although its slot holds 64 bytes.
      EXPECT_EQ(infos[i].size, size) << "datagram " << next;
      EXPECT_EQ(infos[i].truncated, oversized) << "datagram " << next;
      EXPECT_EQ(infos[i].port, sender.Port()) << "datagram " << next;
      // Its first byte says which datagram it is.
      EXPECT_EQ(buffers[i * kEach], static_cast<std::uint8_t>(next)) << "datagram " << next;
    }
  }
  EXPECT_EQ(next, kSent);
  // The first call stops at kMostPerBatch even though `infos` has room for ten more; the second
  // takes the remaining six.
  EXPECT_EQ(batches, (std::vector<std::size_t>{DatagramSocket::kMostPerBatch, 6}));
}

TEST(DatagramSocket, UnusableSocketThrowsOnReceive) {
  // A default-constructed socket owns no descriptor, so Receive must throw Winsock's
  // bad-descriptor code, 10009, and not report that nothing is waiting.
  DatagramSocket closed;
  EXPECT_FALSE(closed.IsOpen());
  std::uint8_t byte = 0;
  DatagramInfo info;
  try {
    closed.Receive(&byte, 1, info);
    ADD_FAILURE() << "received on no socket";
  } catch (const SocketError& error) {
    EXPECT_EQ(error.Code(), 10009);
    EXPECT_EQ(std::string(error.what()), "Socket-Fehler # 10009\r\nFalsche Dateinummer.");
  }
}

TEST(DatagramWaiter, TellsWhichSocketIsReady) {
  const DatagramSocket first = LoopbackSocket();
  const DatagramSocket second = LoopbackSocket();
  // Ready takes the position in this list: 0 is `first` and 1 is `second`.
  DatagramWaiter waiter({&first, &second});
  // A limit of 0 only looks and returns at once; with nothing sent, neither socket may count as
  // ready.
  EXPECT_FALSE(waiter.Wait(0));
  EXPECT_FALSE(waiter.Ready(0));
  EXPECT_FALSE(waiter.Ready(1));

  const LoopbackSender sender;
  sender.SendTo(second.LocalPort(), Numbered(4, 0));
  ASSERT_TRUE(waiter.Wait(3000));
  EXPECT_FALSE(waiter.Ready(0));
  EXPECT_TRUE(waiter.Ready(1));
}

TEST(DatagramWaiter, StopFromAnotherThreadEndsThisAndEveryLaterWait) {
  const DatagramSocket socket = LoopbackSocket();
  DatagramWaiter waiter({&socket});
  // A wait without a limit ends when another thread stops the waiter.
  std::thread stopper([&] {
    // Gives the main thread time to enter the wait, so that Stop has to wake a blocked waiter.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    waiter.Stop();
  });
  // -1 means no time limit, so if Stop failed to wake the waiter, the test would hang here instead
  // of failing.
  EXPECT_FALSE(waiter.Wait(-1));
  // The thread uses `waiter` by reference and must end before the waiter is destroyed.
  stopper.join();

  // Later waits end at once and report no socket, even one holding a datagram.
  const LoopbackSender sender;
  sender.SendTo(socket.LocalPort(), Numbered(4, 0));
  EXPECT_FALSE(waiter.Wait(-1));
  EXPECT_FALSE(waiter.Ready(0));
}

}  // namespace
}  // namespace zeltrak::net
