#include "tools/UdpTraceListener.h"

#include <atomic>
#include <csignal>
#include <vector>

#include "net/DatagramSocket.h"
#include "net/SocketError.h"

namespace zeltrak::tools {
namespace {

volatile std::sig_atomic_t stopRequested = 0;
// The wait a stop signal ends; set while listening.
std::atomic<net::DatagramWaiter*> listening{nullptr};

void RequestStop(int) {
  if (net::DatagramWaiter* waiter = listening.load()) waiter->Stop();
  stopRequested = 1;
}

}  // namespace

ListenResult ListenAndTrace(int port, const std::string& bindAddress, net::SenderFilter& filter,
                            osc::DatagramWalker& walker, osc::ArgumentSlots& slots, LineBuffer& out,
                            ActionPrinter& handler) {
  // A stop signal is noted and ends the wait; a datagram being walked is finished first.
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);

  net::DatagramSocket socket;
  try {
    socket = net::DatagramSocket::Open();
  } catch (const net::SocketError& error) {
    return {1, "cannot open a UDP socket: " + error.SystemText()};
  }
  // The same queue the window program asks for, so a burst it would hold is not dropped here.
  socket.AskForReceiveBuffer(net::kLargeReceiveBufferBytes);
  if (!bindAddress.empty() && !net::ParseIPv4(bindAddress)) {
    return {1, "cannot listen on '" + bindAddress + "': not an IPv4 address"};
  }
  try {
    socket.Bind(bindAddress, port);
  } catch (const net::SocketError& error) {
    return {1, "cannot bind UDP port " + std::to_string(port) +
                   (bindAddress.empty() ? std::string() : " on " + bindAddress) + ": " +
                   error.SystemText()};
  }
  std::fprintf(stderr, "zeltrak-trace: listening on UDP port %d\n", socket.LocalPort());
  std::fflush(stderr);

  net::DatagramWaiter waiter({&socket});
  listening.store(&waiter);
  const ListenResult result = [&]() -> ListenResult {
    std::vector<std::uint8_t> buffer(net::kDatagramBufferBytes);
    while (stopRequested == 0) {
      net::DatagramInfo datagram;
      try {
        if (!waiter.Wait(-1)) continue;
      } catch (const net::SocketError& error) {
        return {1, "cannot wait for datagrams: " + error.SystemText()};
      }
      try {
        if (socket.Receive(buffer.data(), buffer.size(), datagram) !=
            net::ReceiveStatus::kReceived) {
          continue;
        }
      } catch (const net::SocketError& error) {
        return {1, "cannot receive: " + error.SystemText()};
      }
      // Empty and oversized datagrams are dropped whole; reception goes on.
      if (datagram.size == 0 || datagram.truncated) continue;
      const net::SenderFilter::Verdict verdict = filter.Check(datagram.address);
      if (verdict != net::SenderFilter::Verdict::kAllowed) {
        const std::string note = net::SenderFilter::Note(verdict, datagram.address);
        if (!note.empty()) std::fprintf(stderr, "zeltrak-trace: %s\n", note.c_str());
        continue;
      }

      const std::string senderText = net::IPv4Text(datagram.address);
      handler.SenderIs(datagram.address);
      osc::DatagramStream stream(buffer.data(), datagram.size);
      walker.Walk(stream, {senderText, datagram.port}, slots, out, handler);
      out.FlushTo(stdout);
    }
    return {0, {}};
  }();
  listening.store(nullptr);
  return result;
}

}  // namespace zeltrak::tools
