// A paced flood of /CURSOR datagrams over loopback: how many the UDP service hands to the
// walker (monitor off), and, fed the same stream in the same run, how many liblo's oscdump
// prints.
//
//   bench_flood [--count N] [--rate PER_SECOND] [--runs R] [--no-peer]

#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "bench/flood/OscdumpPeer.h"
#include "bench/flood/PacedSender.h"
#include "net/UDPServer.h"
#include "osc/DatagramWalker.h"

namespace zeltrak::bench {
namespace {

// "/CURSOR" with the floats 0.25 and 0.75.
const std::vector<std::uint8_t> kCursor = {0x2F, 0x43, 0x55, 0x52, 0x53, 0x4F, 0x52,
                                           0x00, 0x2C, 0x66, 0x66, 0x00, 0x3E, 0x80,
                                           0x00, 0x00, 0x3F, 0x40, 0x00, 0x00};

struct Options {
  int count = 100000;
  int rate = 100000;
  int runs = 3;
  bool peer = true;
};

class MonitorOff {
 public:
  bool MonitorOn() { return false; }
  void WriteLine(std::string_view) { ++lines; }
  long lines = 0;
};

class CursorCounter {
 public:
  void HandleMessage(std::string_view upperAddress, const osc::ArgumentSlots&,
                     const osc::MessageCounts& counts) {
    if (upperAddress == "/CURSOR" && counts.FloatCount == 2) ++cursorMessages;
  }
  long cursorMessages = 0;
};

// The system-wide count of UDP datagrams lost to full receive buffers.
long UdpReceiveBufferErrors() {
  std::ifstream snmp("/proc/net/snmp");
  std::string header, values;
  while (std::getline(snmp, header) && std::getline(snmp, values)) {
    if (header.rfind("Udp:", 0) != 0) continue;
    std::istringstream names(header), numbers(values);
    std::string name, number;
    while (names >> name && numbers >> number) {
      if (name == "RcvbufErrors") return std::stol(number);
    }
  }
  return -1;
}

double ThreadCpuMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the event loop until `done` or, once sending has finished, until nothing new arrived
// for half a second; never longer than `limitMs`.
void RunUntilQuiet(const std::function<long()>& progress, long goal,
                   const std::future<SendResult>& sending, qint64 limitMs) {
  QTimer tick;
  tick.start(10);
  QElapsedTimer total, sinceProgress;
  total.start();
  sinceProgress.start();
  long last = -1;
  while (total.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const long now = progress();
    if (now >= goal) return;
    if (now != last) {
      last = now;
      sinceProgress.restart();
    }
    const bool sent = sending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (sent && sinceProgress.elapsed() > 500) return;
  }
}

struct RunFigures {
  long handled = 0;
  SendResult send;
  double receiverCpuMs = 0;
  std::uint64_t dropped = 0;
  long kernelDrops = 0;
};

RunFigures RunServer(const Options& options) {
  net::UDPServer server;
  osc::DatagramWalker walker;
  osc::ArgumentSlots argumentSlots;
  MonitorOff sink;
  CursorCounter counter;
  long handled = 0;
  server.SetOnUDPRead(
      [&](const std::uint8_t* data, std::size_t size, const std::string& peerIP, int peerPort) {
        osc::DatagramStream stream(data, size);
        walker.Walk(stream, osc::Sender{peerIP, peerPort}, argumentSlots, sink, counter);
        ++handled;
      });
  server.Bindings() = {net::UDPBinding{"", 0}};  // the system picks a free port
  server.SetActive(true);
  const int port = server.BoundPort();

  RunFigures figures;
  const long kernelBefore = UdpReceiveBufferErrors();
  const double cpuBefore = ThreadCpuMilliseconds();
  std::future<SendResult> sending = std::async(std::launch::async, SendPaced, port,
                                               std::cref(kCursor), options.count, options.rate);
  const qint64 limitMs = 1000LL * options.count / options.rate + 10000;
  RunUntilQuiet([&] { return handled; }, options.count, sending, limitMs);
  figures.send = sending.get();
  figures.receiverCpuMs = ThreadCpuMilliseconds() - cpuBefore;
  figures.kernelDrops = UdpReceiveBufferErrors() - kernelBefore;
  figures.dropped = server.DroppedCount();
  // Only what the walker really decoded counts as handled.
  figures.handled = counter.cursorMessages == handled && sink.lines == 0 ? handled : -1;
  return figures;
}

int FreePortForPeer() {
  net::UDPServer probe;
  probe.Bindings() = {net::UDPBinding{"", 0}};
  probe.SetActive(true);
  return probe.BoundPort();
}

RunFigures RunPeer(const Options& options) {
  const int port = FreePortForPeer();
  OscdumpPeer peer(port);
  RunFigures figures;
  const long kernelBefore = UdpReceiveBufferErrors();
  std::future<SendResult> sending = std::async(std::launch::async, SendPaced, port,
                                               std::cref(kCursor), options.count, options.rate);
  const qint64 limitMs = 1000LL * options.count / options.rate + 10000;
  RunUntilQuiet([&] { return peer.Lines(); }, options.count, sending, limitMs);
  figures.send = sending.get();
  figures.receiverCpuMs = peer.Stop();
  figures.kernelDrops = UdpReceiveBufferErrors() - kernelBefore;
  figures.handled = peer.Lines();
  return figures;
}

void Print(const char* who, int run, const RunFigures& f) {
  std::printf(
      "%-10s run %d: handled %7ld / sent %7d (%6.2f %%)  send time %5.2f s  "
      "receiver CPU %7.1f ms  kernel buffer drops %ld",
      who, run, f.handled, f.send.sent,
      f.send.sent > 0 ? 100.0 * static_cast<double>(f.handled) / f.send.sent : 0.0, f.send.seconds,
      f.receiverCpuMs, f.kernelDrops);
  if (std::strcmp(who, "zeltrak") == 0) {
    std::printf("  dropped %llu", static_cast<unsigned long long>(f.dropped));
  }
  if (f.send.failed != 0) std::printf("  send failures %d", f.send.failed);
  std::printf("\n");
  std::fflush(stdout);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto number = [&](int& into) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a number\n", arg.c_str());
        std::exit(2);
      }
      into = std::atoi(argv[++i]);
    };
    if (arg == "--count") {
      number(options.count);
    } else if (arg == "--rate") {
      number(options.rate);
    } else if (arg == "--runs") {
      number(options.runs);
    } else if (arg == "--no-peer") {
      options.peer = false;
    } else {
      std::fprintf(stderr,
                   "usage: bench_flood [--count N] [--rate PER_SECOND] [--runs R] "
                   "[--no-peer]\n");
      std::exit(2);
    }
  }
  if (options.count < 1 || options.rate < 1 || options.runs < 1) {
    std::fprintf(stderr, "count, rate and runs must be at least 1\n");
    std::exit(2);
  }
  return options;
}

}  // namespace
}  // namespace zeltrak::bench

int main(int argc, char** argv) {
  using namespace zeltrak::bench;
  QCoreApplication app(argc, argv);
  const Options options = ParseOptions(argc, argv);
  std::printf("%d datagrams of %zu bytes at %d per second over loopback, %d runs\n", options.count,
              kCursor.size(), options.rate, options.runs);

  int serverComplete = 0;
  int peerComplete = 0;
  double serverCpu = 0;
  double peerCpu = 0;
  for (int run = 1; run <= options.runs; ++run) {
    const RunFigures server = RunServer(options);
    Print("zeltrak", run, server);
    serverComplete += server.handled == options.count && server.dropped == 0;
    serverCpu += server.receiverCpuMs;
    if (options.peer) {
      const RunFigures peer = RunPeer(options);
      Print("oscdump", run, peer);
      peerComplete += peer.handled == options.count;
      peerCpu += peer.receiverCpuMs;
    }
  }
  std::printf("all handled, none dropped: zeltrak %d of %d runs", serverComplete, options.runs);
  if (options.peer) {
    std::printf("; oscdump %d of %d runs; receiver CPU zeltrak/oscdump %.2f", peerComplete,
                options.runs, peerCpu > 0 ? serverCpu / peerCpu : 0.0);
  }
  std::printf("\n");
  return serverComplete == options.runs ? 0 : 1;
}
