// The real main window (the Qt MainWindow with the X11 backend) on a private Xvfb, as users run it:
// the monitor on, and Cursorcontrol ticked where said.
//
//   bench_window flood [--rate N] [--seconds S] [--cursor] [--runs R] [--no-peer]
//       A paced stream of 20-byte /CURSOR datagrams for S seconds (default 100,000/s for 1 s),
//       beside liblo's `oscdump -L` fed the same stream in the same run (with --cursor also
//       beside the minimal receive-and-warp program below). Counts what the window
//       handled, the drops of its socket (/proc/net/udp), how late a 50 ms timer of the GUI
//       thread ran, whether the log ends with the newest lines and, with --cursor, whether the
//       pointer ends on the last target.
//   bench_window latency [--seconds S]
//       100 moves per second, each behind 20 other datagrams, monitor and Cursorcontrol on:
//       the time from sending a move to another X client seeing the pointer's MotionNotify on
//       an input-only window, beside a minimal program that receives and warps (XWarpPointer +
//       XFlush), in alternating one-second rounds.
//
// Exit status 0 when every goal was met, 2 when one was missed, 1 when the set-up failed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/flood/OscdumpPeer.h"
#include "bench/window/BenchSupport.h"
#include "bench/window/XClients.h"
#include "input/x11/X11Desktop.h"
#include "input/x11/testing/PrivateXServer.h"
#include "net/UDPServer.h"
#include "ui/qt/ErrorBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/testing/MainWindowAccess.h"
#include "window/MonitorLog.h"
#include "window/WindowModel.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

using zeltrak::bench::kScreenHeight;
using zeltrak::bench::kScreenWidth;
using zeltrak::bench::Target;
using zeltrak::bench::AppendFloat;
using zeltrak::bench::CursorDatagram;
using zeltrak::bench::LoadAverage;
using zeltrak::bench::SocketDrops;

// "/1/fader1 ,f v": 20 bytes, a message that is no command.
Bytes FaderDatagram(float v) {
  Bytes d = {'/', '1', '/', 'f', 'a', 'd', 'e', 'r', '1', 0, 0, 0, ',', 'f', 0, 0};
  AppendFloat(d, v);
  return d;
}

// A socket on the loopback address with a port of the system's choice.
int OpenBound(sockaddr_in& address) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot bind a loopback socket");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return fd;
}

int FreeUdpPort() {
  sockaddr_in address{};
  const int fd = OpenBound(address);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A sending socket connected to the loopback port; its own port is known, so the header line
// of the monitor log can be checked.
struct Sender {
  explicit Sender(int port) {
    sockaddr_in local{};
    fd = OpenBound(local);
    ownPort = ntohs(local.sin_port);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  ~Sender() { ::close(fd); }
  bool Send(const Bytes& d) const {
    return ::send(fd, d.data(), d.size(), 0) == static_cast<ssize_t>(d.size());
  }
  int fd = -1;
  int ownPort = 0;
};

// The window as the program builds it, listening on a free port; every datagram it hands to
// the window is counted on the way.
struct MainWindow {
  MainWindow(zeltrak::input::DesktopInput& desktop, bool cursorControl, bool monitor = true) {
    zeltrak::window::WindowOptions options;
    options.defaultPort = FreeUdpPort();
    form = std::make_unique<zeltrak::ui::qt::MainWindow>(desktop, zeltrak::osc::RegionalSettings{},
                                                         options);
    controls = zeltrak::ui::qt::MainWindowAccess::Controls(*form);
    controls.cursorControl->setChecked(cursorControl);
    controls.monitor->setChecked(monitor);
    zeltrak::window::WindowModel* f = controls.model;
    f->Listener().SetOnUDPRead(
        [this, f](const std::uint8_t* bytes, std::size_t size, const std::string& ip, int from) {
          ++handled;
          if (size > 1 && bytes[1] == 'C') cursorHandedAt.push_back(Clock::now());
          f->HandleDatagram(bytes, size, ip, from);
        });
    form->show();
    port = f->ListeningPort();
  }
  std::unique_ptr<zeltrak::ui::qt::MainWindow> form;
  zeltrak::ui::qt::MainWindowControls controls{};
  long handled = 0;
  int port = 0;
  std::vector<Clock::time_point> cursorHandedAt;  // when each /CURSOR reached the window
};

// Runs the event loop until `finished` holds, checked every 10 ms, or the time is up. A 50 ms
// timer measures how late the GUI thread lets a tick run.
struct LoopFigures {
  qint64 worstLateMs = 0;
  int ticks = 0;
};

LoopFigures RunLoop(const std::function<bool()>& finished, qint64 limitMs) {
  LoopFigures figures;
  QElapsedTimer clock;
  clock.start();
  qint64 lastTick = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(50);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    figures.worstLateMs = std::max(figures.worstLateMs, now - lastTick - 50);
    lastTick = now;
    ++figures.ticks;
  });
  QEventLoop loop;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (finished() || clock.elapsed() > limitMs) loop.quit();
  });
  tick.start();
  watch.start();
  loop.exec();
  return figures;
}

// ---- flood ----------------------------------------------------------------------------------

struct FloodOptions {
  int rate = 100000;
  double seconds = 1.0;
  bool cursor = false;
  int runs = 3;
  bool peer = true;
};

// Datagram i moves to multiples of 1/128, so each float's trace text is exact ("%.7f").
float FloodX(long i) { return static_cast<float>((i * 37) % 127) / 128.0f; }
float FloodY(long i) { return static_cast<float>((i * 59) % 127) / 128.0f; }

struct SendFigures {
  long sent = 0;
  long failed = 0;
  double seconds = 0;
};

// Keeps the running total on the schedule count/rate: sends what is due, then naps 100 us.
SendFigures SendFlood(const Sender& sender, const std::vector<Bytes>& datagrams, int rate) {
  SendFigures figures;
  const Clock::time_point start = Clock::now();
  const long count = static_cast<long>(datagrams.size());
  long done = 0;
  while (done < count) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const long due = std::min(count, static_cast<long>(elapsed * rate) + 1);
    for (; done < due; ++done) {
      if (sender.Send(datagrams[static_cast<std::size_t>(done)])) {
        ++figures.sent;
      } else {
        ++figures.failed;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return figures;
}

// The six lines the monitor writes for datagram i, as the screen shows them.
std::vector<std::string> TraceOf(long i, int senderPort) {
  char x[32], y[32], header[80];
  std::snprintf(x, sizeof x, "Float: %.7f", static_cast<double>(FloodX(i)));
  std::snprintf(y, sizeof y, "Float: %.7f", static_cast<double>(FloodY(i)));
  std::snprintf(header, sizeof header, "Message, Size:  20 from 127.0.0.1 on port %d", senderPort);
  return {header, "/CURSOR", "Adresse /CURSOR", "Format-Tag: ,ff", x, y};
}

// True when the log's last lines are those of the last two datagrams, in order, and it holds
// no more lines than its bound.
// The log holds what the bound keeps of its first line and every datagram's lines, and ends
// with the last two datagrams' lines. (Targets repeat, so the last lines alone could also be
// those of an earlier datagram while the log is still being filled.)
long ExpectedLogLines(long count, int senderPort) {
  return std::min<long>(zeltrak::window::kMonitorLogMaxLines,
                        1 + count * static_cast<long>(TraceOf(0, senderPort).size()));
}

bool LogEndsWithNewest(const zeltrak::ui::qt::LogTextArea& memo, long count, int senderPort,
                       int& logLines) {
  QStringList lines = memo.PlainText().split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  logLines = static_cast<int>(lines.size());
  std::vector<std::string> expected = TraceOf(count - 2, senderPort);
  const std::vector<std::string> last = TraceOf(count - 1, senderPort);
  expected.insert(expected.end(), last.begin(), last.end());
  if (lines.size() < static_cast<qsizetype>(expected.size())) return false;
  const qsizetype first = lines.size() - static_cast<qsizetype>(expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (lines[first + static_cast<qsizetype>(k)] != QString::fromStdString(expected[k])) {
      return false;
    }
  }
  return logLines == ExpectedLogLines(count, senderPort);
}

bool RunFloodOnce(zeltrak::input::DesktopInput& desktop, const FloodOptions& options, int run) {
  const long count = static_cast<long>(options.rate * options.seconds);
  std::vector<Bytes> datagrams;
  datagrams.reserve(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) datagrams.push_back(CursorDatagram(FloodX(i), FloodY(i)));

  MainWindow window(desktop, options.cursor);
  RunLoop([] { return false; }, 300);  // shown and settled
  const Sender sender(window.port);
  const long dropsBefore = SocketDrops(window.port);
  std::atomic<bool> sent{false};
  SendFigures sendFigures;
  std::thread sending([&] {
    sendFigures = SendFlood(sender, datagrams, options.rate);
    sent = true;
  });
  QElapsedTimer sinceProgress;
  sinceProgress.start();
  long lastHandled = -1;
  int lastBlocks = -1;
  const QString lastLine = QString::fromStdString(TraceOf(count - 1, sender.ownPort).back());
  const zeltrak::ui::qt::LogTextArea& memo = *window.controls.log;
  QElapsedTimer sinceStart;
  sinceStart.start();
  qint64 allHandledMs = -1;
  const LoopFigures loop = RunLoop(
      [&] {
        if (allHandledMs < 0 && window.handled == count) allHandledMs = sinceStart.elapsed();
        const zeltrak::window::LogText& text = memo.Text();
        const int blocks = text.LineCount();
        if (window.handled != lastHandled || blocks != lastBlocks) {
          lastHandled = window.handled;
          lastBlocks = blocks;
          sinceProgress.restart();
        }
        // Done once all arrived and the log shows the last one's last line, or nothing moved
        // for two seconds.
        const bool lastShown =
            blocks >= 2 && QString::fromUtf16(text.Line(blocks - 2).data(),
                                              static_cast<qsizetype>(text.Line(blocks - 2).size())) == lastLine;
        if (sent && window.handled == count && lastShown &&
            blocks - 1 == ExpectedLogLines(count, sender.ownPort)) {
          return true;
        }
        return sent && sinceProgress.elapsed() > 2000;
      },
      static_cast<qint64>(options.seconds * 1000) + 60000);
  sending.join();
  const long drops = SocketDrops(window.port) - dropsBefore;

  int logLines = 0;
  const bool logOk = LogEndsWithNewest(*window.controls.log, count, sender.ownPort, logLines);
  bool pointerOk = true;
  std::string pointerText;
  if (options.cursor) {
    const zeltrak::input::CursorReading reading = desktop.ReadCursorPos();
    const int wantX = Target(kScreenWidth, FloodX(count - 1));
    const int wantY = Target(kScreenHeight, FloodY(count - 1));
    pointerOk = reading.ok && reading.position.x == wantX && reading.position.y == wantY;
    pointerText = "  pointer (" + std::to_string(reading.position.x) + ", " +
                  std::to_string(reading.position.y) + ") last target (" + std::to_string(wantX) +
                  ", " + std::to_string(wantY) + ")";
  }
  // Goal 1 (monitor on): none lost, the window kept ticking, the log ends with the newest
  // lines. Goal 2 (Cursorcontrol on as well): none lost and the pointer on the last target;
  // its tick lateness is shown, as the X server's pace sets it.
  const bool ok = window.handled == count && drops == 0 && sendFigures.failed == 0 &&
                  window.controls.model->Listener().DroppedCount() == 0 &&
                  (options.cursor || loop.worstLateMs <= 250) && logOk && pointerOk;
  std::printf(
      "zeltrak  run %d: handled %6ld / sent %6ld (%6.2f %%)  send time %.2f s  socket drops %ld  "
      "all handled after %.2f s  worst tick lateness %lld ms  log %d lines, ends with newest: %s%s "
      " -> %s\n",
      run, window.handled, sendFigures.sent,
      sendFigures.sent > 0
          ? 100.0 * static_cast<double>(window.handled) / static_cast<double>(sendFigures.sent)
          : 0.0,
      sendFigures.seconds, drops, static_cast<double>(allHandledMs) / 1000.0,
      static_cast<long long>(loop.worstLateMs), logLines, logOk ? "yes" : "NO", pointerText.c_str(),
      ok ? "goal met" : "goal NOT met");
  return ok;
}

void RunPeerOnce(const FloodOptions& options, int run) {
  const long count = static_cast<long>(options.rate * options.seconds);
  std::vector<Bytes> datagrams;
  datagrams.reserve(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) datagrams.push_back(CursorDatagram(FloodX(i), FloodY(i)));
  const int port = FreeUdpPort();
  zeltrak::bench::OscdumpPeer peer(port);
  const Sender sender(port);
  const long dropsBefore = SocketDrops(port);
  const SendFigures sendFigures = SendFlood(sender, datagrams, options.rate);
  // Until all lines are out, or none came for half a second.
  long last = -1;
  Clock::time_point lastProgress = Clock::now();
  while (peer.Lines() < count && Clock::now() - lastProgress < std::chrono::milliseconds(500)) {
    if (peer.Lines() != last) {
      last = peer.Lines();
      lastProgress = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const long drops = SocketDrops(port) - dropsBefore;
  const double cpu = peer.Stop();
  std::printf(
      "oscdump  run %d: handled %6ld / sent %6ld (%6.2f %%)  send time %.2f s  socket drops %ld  "
      "CPU %.0f ms\n",
      run, peer.Lines(), sendFigures.sent,
      sendFigures.sent > 0
          ? 100.0 * static_cast<double>(peer.Lines()) / static_cast<double>(sendFigures.sent)
          : 0.0,
      sendFigures.seconds, drops, cpu);
}

// The floor for moves: the minimal receive-and-warp program fed the same stream.
void RunWarperOnce(zeltrak::input::DesktopInput& desktop, const std::string& displayName,
                   const FloodOptions& options, int run) {
  const long count = static_cast<long>(options.rate * options.seconds);
  std::vector<Bytes> datagrams;
  datagrams.reserve(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) datagrams.push_back(CursorDatagram(FloodX(i), FloodY(i)));
  zeltrak::bench::MinimalWarper warper(displayName);
  const Sender sender(warper.Port());
  const long dropsBefore = SocketDrops(warper.Port());
  const Clock::time_point start = Clock::now();
  SendFigures sendFigures;
  std::thread sending([&] { sendFigures = SendFlood(sender, datagrams, options.rate); });
  double allWarpedSeconds = -1;
  long last = -1;
  Clock::time_point lastProgress = Clock::now();
  while (Clock::now() - lastProgress < std::chrono::seconds(2)) {
    const long warped = warper.Warped();
    if (warped >= count) {
      allWarpedSeconds = std::chrono::duration<double>(Clock::now() - start).count();
      break;
    }
    if (warped != last) {
      last = warped;
      lastProgress = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  sending.join();
  const long drops = SocketDrops(warper.Port()) - dropsBefore;
  const zeltrak::input::CursorReading reading = desktop.ReadCursorPos();
  std::printf(
      "minimal  run %d: warped  %6ld / sent %6ld (%6.2f %%)  send time %.2f s  socket drops %ld  "
      "all warped after %.2f s  pointer (%d, %d)\n",
      run, warper.Warped(), sendFigures.sent,
      sendFigures.sent > 0
          ? 100.0 * static_cast<double>(warper.Warped()) / static_cast<double>(sendFigures.sent)
          : 0.0,
      sendFigures.seconds, drops, allWarpedSeconds, reading.position.x, reading.position.y);
}

int Flood(zeltrak::input::DesktopInput& desktop, const std::string& displayName,
          const FloodOptions& options) {
  std::printf("flood: %d /CURSOR datagrams per second for %.1f s, monitor on, Cursorcontrol %s\n",
              options.rate, options.seconds, options.cursor ? "on" : "off");
  int met = 0;
  for (int run = 1; run <= options.runs; ++run) {
    std::printf("load average %s\n", LoadAverage().c_str());
    if (RunFloodOnce(desktop, options, run)) ++met;
    if (options.peer) RunPeerOnce(options, run);
    if (options.peer && options.cursor) RunWarperOnce(desktop, displayName, options, run);
    std::fflush(stdout);
  }
  std::printf("goal met in %d of %d runs; load average %s\n", met, options.runs, LoadAverage().c_str());
  return met == options.runs ? 0 : 2;
}

// ---- latency --------------------------------------------------------------------------------

struct Move {
  int x;
  int y;
  Clock::time_point sent;
};

// One second: 100 moves, each right behind 20 fader datagrams, to distinct targets.
std::vector<Move> SendMoves(int port, int round) {
  const Sender sender(port);
  std::vector<Move> moves;
  const Clock::time_point start = Clock::now() + std::chrono::milliseconds(5);
  for (int k = 0; k < 100; ++k) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * k));
    for (int j = 0; j < 20; ++j) sender.Send(FaderDatagram(static_cast<float>(j) / 32.0f));
    const int n = round * 100 + k;
    // Targets step through the screen so that no two moves in a row go to the same pixel.
    const float fx = static_cast<float>(64 + (n * 37) % 1700) / kScreenWidth;
    const float fy = static_cast<float>(64 + (n * 53) % 900) / kScreenHeight;
    const Bytes move = CursorDatagram(fx, fy);
    const Clock::time_point now = Clock::now();
    sender.Send(move);
    moves.push_back({Target(kScreenWidth, fx), Target(kScreenHeight, fy), now});
  }
  return moves;
}

// Latencies in microseconds of the moves whose motion was seen; the others count as missed.
std::vector<double> Match(const std::vector<Move>& moves,
                          const std::vector<zeltrak::bench::MotionWatcher::Seen>& seen,
                          int& missed) {
  std::vector<double> latencies;
  std::size_t from = 0;
  for (const Move& move : moves) {
    std::size_t i = from;
    while (i < seen.size() &&
           (seen[i].at < move.sent || seen[i].x != move.x || seen[i].y != move.y)) {
      ++i;
    }
    if (i == seen.size()) {
      ++missed;
      continue;
    }
    latencies.push_back(std::chrono::duration<double, std::micro>(seen[i].at - move.sent).count());
    from = i + 1;
  }
  return latencies;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

int Latency(zeltrak::input::DesktopInput& desktop, const std::string& displayName, int seconds,
            bool monitor) {
  MainWindow window(desktop, true, monitor);
  RunLoop([] { return false; }, 300);
  zeltrak::bench::MinimalWarper warper(displayName);
  zeltrak::bench::MotionWatcher watcher(displayName);  // mapped last, so it lies on top
  std::vector<double> ours, floor, handOver;
  int oursMissed = 0, floorMissed = 0;
  std::printf(
      "latency: 100 moves/s, 20 other datagrams before each, %d rounds of 1 s each; "
      "load average %s\n",
      seconds, LoadAverage().c_str());
  for (int round = 0; round < seconds; ++round) {
    for (const bool zeltrak : {true, false}) {
      std::vector<Move> moves;
      std::atomic<bool> done{false};
      std::thread sending([&] {
        moves = SendMoves(zeltrak ? window.port : warper.Port(), round);
        done = true;
      });
      QElapsedTimer after;
      bool counting = false;
      RunLoop(
          [&] {
            if (done && !counting) {
              counting = true;
              after.start();
            }
            return counting && after.elapsed() > 100;
          },
          10000);
      sending.join();
      if (zeltrak) {
        // Sent to handed to the window: the part the receive thread and a busy GUI thread add.
        for (std::size_t i = 0; i < moves.size() && i < window.cursorHandedAt.size(); ++i) {
          handOver.push_back(
              std::chrono::duration<double, std::micro>(window.cursorHandedAt[i] - moves[i].sent)
                  .count());
        }
        window.cursorHandedAt.clear();
      }
      std::vector<double> l = Match(moves, watcher.TakeSeen(), zeltrak ? oursMissed : floorMissed);
      (zeltrak ? ours : floor).insert((zeltrak ? ours : floor).end(), l.begin(), l.end());
    }
  }
  const auto print = [](const char* name, const std::vector<double>& l, int missed) {
    std::printf(
        "%-34s seen %5zu  missed %3d  p50 %8.1f us  p90 %8.1f us  p99 %8.1f us  max %8.1f us\n",
        name, l.size(), missed, Percentile(l, 0.5), Percentile(l, 0.9), Percentile(l, 0.99),
        l.empty() ? 0.0 : *std::max_element(l.begin(), l.end()));
  };
  print("minimal receive + XWarpPointer", floor, floorMissed);
  print(monitor ? "zeltrak window (monitor, cursor on)" : "zeltrak window (cursor on only)", ours,
        oursMissed);
  print("  of which: sent to handed over", handOver, 0);
  const double ratio = Percentile(ours, 0.5) / std::max(Percentile(floor, 0.5), 0.001);
  const double p99 = Percentile(ours, 0.99);
  const bool ok = ratio <= 1.3 && p99 < 3000 && oursMissed == 0 && !ours.empty();
  std::printf(
      "p50 ratio %.2fx (goal <= 1.3x), p99 %.0f us (goal < 3000 us), missed %d: %s; "
      "load average %s\n",
      ratio, p99, oursMissed, ok ? "goal met" : "goal NOT met", LoadAverage().c_str());
  return ok ? 0 : 2;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_window flood [--rate N] [--seconds S] [--cursor] [--runs R] "
               "[--no-peer]\n       bench_window latency [--seconds S] [--no-monitor]\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  FloodOptions flood;
  int latencySeconds = 10;
  bool latencyMonitor = true;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto next = [&]() -> const char* {
      if (i + 1 >= argc) std::exit(Usage());
      return argv[++i];
    };
    if (arg == "--rate") {
      flood.rate = std::atoi(next());
    } else if (arg == "--seconds") {
      flood.seconds = std::atof(next());
      latencySeconds = std::atoi(argv[i]);
    } else if (arg == "--runs") {
      flood.runs = std::atoi(next());
    } else if (arg == "--cursor") {
      flood.cursor = true;
    } else if (arg == "--no-peer") {
      flood.peer = false;
    } else if (arg == "--no-monitor") {
      latencyMonitor = false;
    } else {
      return Usage();
    }
  }
  if (mode != "flood" && mode != "latency") return Usage();

  zeltrak::bench::InitXThreads();
  zeltrak::input::x11::support::PrivateXServer server("1920x1080x24");
  if (!server.ok()) {
    std::fprintf(stderr, "bench_window: %s\n", server.error().c_str());
    return 1;
  }
  ::setenv("DISPLAY", server.display().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  zeltrak::ui::qt::SetErrorBoxHook([](const QString&, const QString& text) {
    std::printf("error box: %s\n", text.toStdString().c_str());
  });
  zeltrak::ui::qt::GuardedApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Windows"));
  auto desktop = zeltrak::input::x11::OpenX11Desktop(server.display().c_str());
  if (!desktop) {
    std::fprintf(stderr, "bench_window: no X11 desktop on %s\n", server.display().c_str());
    return 1;
  }
  try {
    if (mode == "flood") return Flood(*desktop, server.display(), flood);
    return Latency(*desktop, server.display(), latencySeconds, latencyMonitor);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_window: %s\n", e.what());
    return 1;
  }
}
