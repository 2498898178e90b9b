// Time from a datagram's arrival at the socket (the kernel's receive timestamp) to its X
// requests being flushed, for /CURSOR moves at a steady rate, on a private Xvfb: the real
// walker, the cursor and key commands and the X11 backend. The same run measures a peer, a
// plain receive-and-discard loop timed the same way, in alternating one-second rounds, so both
// meet the same load; it is the floor that the socket and the scheduler alone give.
// Usage: bench_latency [rate-per-second] [seconds]     (default 1000 10)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "input/CommandStage.h"
#include "input/CursorCommand.h"
#include "input/x11/X11Desktop.h"
#include "input/x11/testing/PrivateXServer.h"
#include "osc/DatagramWalker.h"

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t Nanoseconds(const timespec& t) {
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

std::int64_t RealtimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

// /CURSOR with two floats, as a controller would send it.
std::vector<std::uint8_t> CursorDatagram(float x, float y) {
  std::vector<std::uint8_t> d = {'/', 'C', 'U', 'R', 'S', 'O', 'R', 0, ',', 'f', 'f', 0};
  for (float f : {x, y}) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    for (int shift = 24; shift >= 0; shift -= 8) {
      d.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
  }
  return d;
}

class NoMonitor {
 public:
  bool MonitorOn() { return false; }
  void WriteLine(std::string_view) {}
};

class Commands {
 public:
  explicit Commands(zeltrak::input::DesktopInput& desktop) : desktop_(desktop) {}
  void HandleMessage(std::string_view address, const zeltrak::osc::ArgumentSlots& slots,
                     const zeltrak::osc::MessageCounts& counts) {
    zeltrak::input::CursorSettings settings;
    settings.cursorControl = true;
    zeltrak::input::ApplyCommands(address, slots, counts, settings, desktop_);
  }

 private:
  zeltrak::input::DesktopInput& desktop_;
};

struct Figures {
  std::vector<std::int64_t> latencies;  // ns
  int sent = 0;
  int handledBehind = 0;  // datagrams after which the next one was already waiting
};

int OpenReceiver(sockaddr_in& address) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
  address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return fd;
}

// Sends `count` datagrams at `rate` per second on the running schedule, from a second socket.
int SendPaced(const sockaddr_in& to, int count, int rate) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  const Clock::time_point start = Clock::now();
  int sent = 0;
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_until(start +
                                  std::chrono::microseconds(std::int64_t{i} * 1'000'000 / rate));
    const float x = static_cast<float>(i % 1000) / 1000.0f;
    const float y = static_cast<float>((i * 7) % 1000) / 1000.0f;
    const std::vector<std::uint8_t> d = CursorDatagram(x, y);
    if (sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
        static_cast<ssize_t>(d.size())) {
      ++sent;
    }
  }
  close(fd);
  return sent;
}

// Receives until the sender is done and the socket stays quiet for 200 ms; `handle` works on
// each datagram, and the time is taken when it returns.
Figures Measure(int rate, int seconds,
                const std::function<void(const std::uint8_t*, std::size_t)>& handle) {
  sockaddr_in address{};
  const int fd = OpenReceiver(address);
  Figures figures;
  const int count = rate * seconds;
  figures.latencies.reserve(static_cast<std::size_t>(count));
  std::atomic<bool> done{false};
  std::thread sender([&] {
    figures.sent = SendPaced(address, count, rate);
    done = true;
  });
  std::uint8_t buffer[8192];
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
  while (true) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, 200) <= 0) {
      if (done) break;
      continue;
    }
    iovec iov{buffer, sizeof buffer};
    msghdr message{};
    message.msg_iov = &iov;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(fd, &message, 0);
    if (n <= 0) continue;
    std::int64_t arrival = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
        timespec t{};
        std::memcpy(&t, CMSG_DATA(c), sizeof t);
        arrival = Nanoseconds(t);
      }
    }
    handle(buffer, static_cast<std::size_t>(n));
    const std::int64_t flushed = RealtimeNow();
    if (arrival >= 0) figures.latencies.push_back(flushed - arrival);
    // For UDP this is the size of the next datagram: non-zero means one was already waiting
    // when this one was done, i.e. handling fell behind the arrivals.
    int nextSize = 0;
    ioctl(fd, FIONREAD, &nextSize);
    if (nextSize > 0) ++figures.handledBehind;
  }
  sender.join();
  close(fd);
  return figures;
}

void Add(Figures& total, const Figures& part) {
  total.latencies.insert(total.latencies.end(), part.latencies.begin(), part.latencies.end());
  total.sent += part.sent;
  total.handledBehind += part.handledBehind;
}

double Percentile(std::vector<std::int64_t> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return static_cast<double>(values[index]) / 1000.0;
}

void Print(const char* name, const Figures& f) {
  const std::int64_t max =
      f.latencies.empty() ? 0 : *std::max_element(f.latencies.begin(), f.latencies.end());
  std::printf("%-31s sent %6d  received %6zu  median %8.1f us  p99 %8.1f us  max %8.1f us\n", name,
              f.sent, f.latencies.size(), Percentile(f.latencies, 0.5),
              Percentile(f.latencies, 0.99), static_cast<double>(max) / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int rate = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  zeltrak::input::x11::support::PrivateXServer server;
  if (!server.ok()) {
    std::fprintf(stderr, "bench_latency: %s\n", server.error().c_str());
    return 1;
  }
  auto desktop = zeltrak::input::x11::OpenX11Desktop(server.display().c_str());
  if (!desktop) {
    std::fprintf(stderr, "bench_latency: cannot open %s\n", server.display().c_str());
    return 1;
  }
  std::printf("%d /CURSOR datagrams per second for %d s over loopback, Xvfb %s 1920x1080\n", rate,
              seconds, server.display().c_str());

  zeltrak::osc::DatagramWalker walker;
  zeltrak::osc::ArgumentSlots slots;
  NoMonitor sink;
  Commands commands(*desktop);
  const zeltrak::osc::Sender sender{"127.0.0.1", 0};
  const auto discard = [](const std::uint8_t*, std::size_t) {};
  const auto walkAndFlush = [&](const std::uint8_t* data, std::size_t size) {
    zeltrak::osc::DatagramStream stream(data, size);
    walker.Walk(stream, sender, slots, sink, commands);
    desktop->Flush();
  };
  // One-second rounds, taken in turn, so that both loops meet the same load on the machine.
  Figures peer;
  Figures walked;
  for (int round = 0; round < seconds; ++round) {
    Add(peer, Measure(rate, 1, discard));
    Add(walked, Measure(rate, 1, walkAndFlush));
  }

  Print("peer: receive and discard", peer);
  Print("walk + /CURSOR on X11 + XFlush", walked);
  std::printf("backlog: next datagram already waiting after %d (peer) and %d (X11 path) of them\n",
              peer.handledBehind, walked.handledBehind);
  const double median = Percentile(walked.latencies, 0.5);
  const double p99 = Percentile(walked.latencies, 0.99);
  std::printf("median %.2fx the peer's, p99 %.2fx; goal median < 200 us, p99 < 1000 us: %s\n",
              median / std::max(Percentile(peer.latencies, 0.5), 0.001),
              p99 / std::max(Percentile(peer.latencies, 0.99), 0.001),
              median < 200 && p99 < 1000 ? "met" : "NOT met");
  return 0;
}
