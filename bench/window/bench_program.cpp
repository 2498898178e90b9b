// The built zeltrak program as users run it (a process of its own, X11 backend, monitor and
// Cursorcontrol on) on a private Xvfb, beside peers fed the same stream in the same run.
//
//   bench_program cpu [--seconds S] [--runs R] [--rates 100,1000,10000]
//       Paced /CURSOR moves to changing targets at each rate for S seconds (default 5). Per
//       contender: CPU time of the whole process (every thread), system calls per datagram
//       (perf's raw_syscalls:sys_enter count, where perf runs), and datagrams lost (the
//       socket's drops; for the pointer movers also whether the pointer ends on the last
//       target). Contenders, one after the other in each run: zeltrak, the same zeltrak with
//       "OSCMonitor" unticked (--no-monitor), the minimal receive-and-warp program (this
//       program's `warp` mode, a process of its own), and liblo's `oscdump -L`. Goals:
//       zeltrak's CPU at most 3x the warp program's at 100/s and 2x at 1,000/s, and with the
//       monitor on at most 1.5x its own without it at both rates (medians of the runs), none
//       lost.
//   bench_program flood [--kind long|small|max|garbage] [--rate N] [--seconds S]
//       A hostile sender (default: 2,000/s of 8,000-character addresses for 20 s) against
//       zeltrak with the monitor on, while another client pings its window as a window
//       manager does (_NET_WM_PING, every 100 ms): the highest resident memory, the slowest
//       answer, the socket's drops, and how long a SIGTERM right after the flood takes to end
//       the program. Goals: under 300 MB, every answer under 500 ms, ended within 1 s.
//   bench_program warp
//       The minimal receive-and-warp program: prints its port, warps until standard input
//       closes, then prints how many it warped.
//
// Exit status 0 when every goal was met, 2 when one was missed, 1 when the set-up failed.

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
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

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
using zeltrak::bench::kScreenHeight;
using zeltrak::bench::kScreenWidth;
using zeltrak::bench::Target;
using zeltrak::bench::LoadAverage;
using zeltrak::bench::SocketDrops;

// ---- datagrams and sending -------------------------------------------------------------------

// Datagram i: "/CURSOR ,ff x y" to a target other than the one before.
float MoveX(long i) { return static_cast<float>((i * 37) % 127) / 128.0f; }
float MoveY(long i) { return static_cast<float>((i * 59) % 127) / 128.0f; }

Bytes CursorDatagram(long i) { return zeltrak::bench::CursorDatagram(MoveX(i), MoveY(i)); }

int FreeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Sends `count` datagrams to the loopback port on the schedule i/rate; returns the failures.
long SendPaced(int port, long count, int rate) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  std::vector<Bytes> datagrams;
  for (long i = 0; i < count; ++i) datagrams.push_back(CursorDatagram(i));
  long failed = 0;
  const Clock::time_point start = Clock::now();
  const auto dueAt = [&](long i) {
    return start +
           std::chrono::nanoseconds(static_cast<long long>(1e9 * static_cast<double>(i) / rate));
  };
  for (long i = 0; i < count;) {
    for (const Clock::time_point now = Clock::now(); i < count && dueAt(i) <= now; ++i) {
      const Bytes& d = datagrams[static_cast<std::size_t>(i)];
      if (::send(fd, d.data(), d.size(), 0) != static_cast<ssize_t>(d.size())) ++failed;
    }
    if (i < count) std::this_thread::sleep_until(dueAt(i));
  }
  ::close(fd);
  return failed;
}

// ---- processes -------------------------------------------------------------------------------

// CPU time of every thread of the process so far, in nanoseconds.
double ProcessCpuNs(pid_t pid) {
  double total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (dir == nullptr) return 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    double ns = 0;
    if (stat >> ns) total += ns;
  }
  ::closedir(dir);
  return total;
}

// A child process; its standard input and output are pipes when asked for.
class Child {
 public:
  Child(const std::vector<std::string>& argv, bool pipes, bool quiet = false) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (pipes) {
      if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
      }
      posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
      posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int spawned = ::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipes) {
      ::close(in[0]);
      ::close(out[1]);
      toChild_ = in[1];
      fromChild_ = out[0];
    }
    if (spawned != 0) {
      pid_ = -1;
      throw std::runtime_error("cannot start " + argv[0]);
    }
  }
  ~Child() { End(SIGKILL, std::chrono::seconds(5)); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }

  // A line of its standard output, waiting at most `limit`.
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (true) {
      if (const std::size_t end = out_.find('\n'); end != std::string::npos) {
        std::string line = out_.substr(0, end);
        out_.erase(0, end + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd pfd{fromChild_, POLLIN, 0};
      if (::poll(&pfd, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[256];
      const ssize_t got = ::read(fromChild_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      out_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  void CloseInput() {
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
  }

  // Sends the signal and waits at most `limit` for the end (then kills it); the exit status.
  int End(int signal, std::chrono::milliseconds limit) {
    CloseInput();
    if (pid_ > 0) {
      ::kill(pid_, signal);
      const auto deadline = Clock::now() + limit;
      int status = 0;
      while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
          ::kill(pid_, SIGKILL);
          ::waitpid(pid_, &status, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      pid_ = -1;
      status_ = status;
    }
    if (fromChild_ >= 0) ::close(fromChild_);
    fromChild_ = -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string out_;
  int status_ = 0;
};

// Counts the system calls of a process (all its threads) with perf, while it lives; -1 where
// perf cannot.
class SyscallCounter {
 public:
  explicit SyscallCounter(pid_t pid) {
    char name[] = "/tmp/bench_program_perf_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return;
    ::close(fd);
    file_ = name;
    try {
      perf_ = std::make_unique<Child>(
          std::vector<std::string>{"perf", "stat", "-x", ",", "-e", "raw_syscalls:sys_enter", "-p",
                                   std::to_string(pid), "-o", file_},
          false, true);
    } catch (const std::exception&) {
      perf_.reset();
    }
    // perf needs a moment to attach before the counted stretch starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ~SyscallCounter() {
    if (!file_.empty()) std::remove(file_.c_str());
  }
  SyscallCounter(const SyscallCounter&) = delete;
  SyscallCounter& operator=(const SyscallCounter&) = delete;

  long Stop() {
    if (!perf_) return -1;
    perf_->End(SIGINT, std::chrono::seconds(5));
    perf_.reset();
    std::ifstream in(file_);
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("raw_syscalls:sys_enter") == std::string::npos) continue;
      try {
        return std::stol(line.substr(0, line.find(',')));
      } catch (const std::exception&) {
        return -1;
      }
    }
    return -1;
  }

 private:
  std::string file_;
  std::unique_ptr<Child> perf_;
};

// ---- contenders ------------------------------------------------------------------------------

struct Figures {
  double cpuMs = 0;
  long syscalls = -1;
  long lost = 0;           // socket drops plus datagrams not handled
  bool lastTarget = true;  // pointer movers: the pointer ended on the last target
};

struct Setup {
  zeltrak::input::DesktopInput& desktop;
  std::string display;
  std::string zeltrakPath;
  std::string selfPath;
};

// One contender fed `count` moves at `rate`: the process, its port, and after the stream how
// many it handled (-1: counted by the pointer and the drops only).
struct Contender {
  std::unique_ptr<Child> child;
  std::unique_ptr<zeltrak::bench::OscdumpPeer> oscdump;
  pid_t pid = -1;
  int port = 0;
  bool movesPointer = true;
};

Contender StartZeltrak(const Setup& setup, bool cursorControl = true, bool monitor = true) {
  Contender c;
  c.port = FreeUdpPort();
  std::vector<std::string> argv = {setup.zeltrakPath, "--port", std::to_string(c.port), "--backend",
                                   "x11"};
  if (cursorControl) argv.push_back("--cursor-control");
  if (!monitor) argv.push_back("--no-monitor");
  c.child = std::make_unique<Child>(argv, false, true);
  c.pid = c.child->Pid();
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!zeltrak::bench::UdpPortTaken(c.port)) {
    if (Clock::now() > deadline) throw std::runtime_error("zeltrak did not take its port");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The window is shown and its first status tick has run.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  return c;
}

Contender StartWarper(const Setup& setup) {
  Contender c;
  c.child = std::make_unique<Child>(std::vector<std::string>{setup.selfPath, "warp"}, true);
  c.pid = c.child->Pid();
  const std::optional<std::string> port = c.child->ReadLine(std::chrono::seconds(5));
  if (!port) throw std::runtime_error("the warp program told no port");
  c.port = std::stoi(*port);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return c;
}

Contender StartOscdump() {
  Contender c;
  c.port = FreeUdpPort();
  c.oscdump = std::make_unique<zeltrak::bench::OscdumpPeer>(c.port);
  c.pid = c.oscdump->Pid();
  c.movesPointer = false;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return c;
}

Figures Feed(const Setup& setup, Contender& c, long count, int rate) {
  setup.desktop.SetCursorPos(0, 0);
  setup.desktop.Flush();
  const long dropsBefore = SocketDrops(c.port);
  SyscallCounter syscalls(c.pid);
  const double cpuBefore = ProcessCpuNs(c.pid);
  const long failed = SendPaced(c.port, count, rate);

  // Until the last move shows (or oscdump printed every line), at most 5 s; then the log's
  // last frame.
  const int wantX = Target(kScreenWidth, MoveX(count - 1));
  const int wantY = Target(kScreenHeight, MoveY(count - 1));
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  bool done = false;
  while (!done && Clock::now() < deadline) {
    if (c.movesPointer) {
      const zeltrak::input::CursorReading r = setup.desktop.ReadCursorPos();
      done = r.ok && r.position.x == wantX && r.position.y == wantY;
    } else {
      done = c.oscdump->Lines() >= count;
    }
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  Figures f;
  f.cpuMs = (ProcessCpuNs(c.pid) - cpuBefore) / 1e6;
  f.syscalls = syscalls.Stop();
  f.lost = failed + (SocketDrops(c.port) - dropsBefore);
  f.lastTarget = done || !c.movesPointer;  // oscdump: what it did not print counts as lost
  if (c.oscdump) f.lost = std::max(f.lost, count - c.oscdump->Lines());
  return f;
}

// What the warp program itself says it warped, once its input closed.
long WarperCount(Contender& c) {
  c.child->CloseInput();
  const std::optional<std::string> line = c.child->ReadLine(std::chrono::seconds(5));
  return line ? std::stol(*line) : -1;
}

void Print(const char* name, const Figures& f, long count, const char* extra) {
  char calls[64] = "n/a";
  if (f.syscalls >= 0) {
    std::snprintf(calls, sizeof calls, "%ld (%.2f/datagram)", f.syscalls,
                  static_cast<double>(f.syscalls) / static_cast<double>(count));
  }
  std::printf("  %-8s CPU %8.1f ms (%6.1f us/datagram)  syscalls %s  lost %ld%s%s\n", name, f.cpuMs,
              1000.0 * f.cpuMs / static_cast<double>(count), calls, f.lost,
              f.lastTarget ? "" : "  pointer NOT on the last target", extra);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Cpu(const Setup& setup, double seconds, int runs, const std::vector<int>& rates) {
  std::printf(
      "cpu: varying /CURSOR moves, zeltrak with monitor and Cursorcontrol on, %.0f s per "
      "contender and rate, %d runs; load average %s\n",
      seconds, runs, LoadAverage().c_str());
  bool allMet = true;
  for (const int rate : rates) {
    const long count = static_cast<long>(rate * seconds);
    std::vector<double> ratios;
    std::vector<double> monitorRatios;  // monitor on / off
    std::vector<double> oursCalls, warpCalls, dumpCalls;
    bool noneLost = true;
    for (int run = 1; run <= runs; ++run) {
      std::printf("rate %d/s, run %d (load average %s)\n", rate, run, LoadAverage().c_str());
      Contender z = StartZeltrak(setup);
      const Figures ours = Feed(setup, z, count, rate);
      const Clock::time_point endStart = Clock::now();
      z.child->End(SIGTERM, std::chrono::seconds(5));
      char ended[64];
      std::snprintf(ended, sizeof ended, "  ended %.0f ms after SIGTERM",
                    std::chrono::duration<double, std::milli>(Clock::now() - endStart).count());
      Print("zeltrak", ours, count, ended);
      Contender quiet = StartZeltrak(setup, true, false);
      const Figures unmonitored = Feed(setup, quiet, count, rate);
      quiet.child->End(SIGTERM, std::chrono::seconds(5));
      Print("no-mon", unmonitored, count, "  (zeltrak --no-monitor)");
      Contender w = StartWarper(setup);
      Figures floor = Feed(setup, w, count, rate);
      const long warped = WarperCount(w);
      floor.lost = std::max(floor.lost, count - warped);
      Print("warp", floor, count, "");
      Contender o = StartOscdump();
      const Figures dump = Feed(setup, o, count, rate);
      Print("oscdump", dump, count, "");
      const double ratio = ours.cpuMs / std::max(floor.cpuMs, 0.001);
      const double monitorRatio = ours.cpuMs / std::max(unmonitored.cpuMs, 0.001);
      std::printf(
          "  zeltrak / warp CPU %.2fx, zeltrak / oscdump CPU %.2fx, monitor on / off CPU %.2fx\n",
          ratio, ours.cpuMs / std::max(dump.cpuMs, 0.001), monitorRatio);
      ratios.push_back(ratio);
      monitorRatios.push_back(monitorRatio);
      const auto perDatagram = [count](const Figures& f) {
        return static_cast<double>(f.syscalls) / static_cast<double>(count);
      };
      oursCalls.push_back(perDatagram(ours));
      warpCalls.push_back(perDatagram(floor));
      dumpCalls.push_back(perDatagram(dump));
      noneLost = noneLost && ours.lost == 0 && ours.lastTarget && unmonitored.lost == 0 &&
                 unmonitored.lastTarget;
      std::fflush(stdout);
    }
    const double goal = rate <= 100 ? 3.0 : rate <= 1000 ? 2.0 : 0.0;
    const double monitorGoal = rate <= 1000 ? 1.5 : 0.0;
    const double median = Median(ratios);
    const double monitorMedian = Median(monitorRatios);
    const bool met = noneLost && (goal == 0.0 || median <= goal) &&
                     (monitorGoal == 0.0 || monitorMedian <= monitorGoal);
    allMet = allMet && met;
    std::printf(
        "rate %d/s: median CPU ratio zeltrak / warp %.2fx%s, monitor on / off %.2fx%s; system "
        "calls per datagram zeltrak %.2f, warp %.2f, oscdump %.2f; zeltrak lost none: %s -> %s\n",
        rate, median,
        goal == 0.0   ? " (no goal)"
        : goal == 3.0 ? " (goal <= 3x)"
                      : " (goal <= 2x)",
        monitorMedian, monitorGoal == 0.0 ? " (no goal)" : " (goal <= 1.5x)",
        Median(oursCalls), Median(warpCalls), Median(dumpCalls), noneLost ? "yes" : "NO",
        met ? "goal met" : "goal NOT met");
  }
  std::printf("load average at the end %s\n", LoadAverage().c_str());
  return allMet ? 0 : 2;
}

// ---- floods ----------------------------------------------------------------------------------

// Datagram i of a flood of the given kind.
Bytes FloodDatagram(const std::string& kind, long i, std::uint32_t& random) {
  const auto next = [&random] {
    random = random * 1664525u + 1013904223u;
    return random >> 8;
  };
  if (kind == "small") return CursorDatagram(i);
  if (kind == "long") {
    // An address of 8,000 characters, a different one each time, and no arguments.
    Bytes d(8008, 0);
    d[0] = '/';
    for (std::size_t k = 1; k < 8000; ++k) d[k] = static_cast<std::uint8_t>('A' + (i + k) % 26);
    d[8004] = ',';
    return d;
  }
  if (kind == "max") {
    // The largest datagram: /M with a blob that fills it, dumped in groups of four.
    Bytes d = {'/', 'M', 0, 0, ',', 'b', 0, 0, 0, 0, 0x1F, 0xF4};
    while (d.size() < 8192) d.push_back(static_cast<std::uint8_t>(next()));
    return d;
  }
  // garbage: any size up to the largest, any bytes.
  Bytes d(1 + next() % 8192);
  for (std::uint8_t& b : d) b = static_cast<std::uint8_t>(next());
  return d;
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

int Flood(const Setup& setup, const std::string& kind, int rate, double seconds) {
  std::printf("flood %s: %d datagrams/s for %.0f s into zeltrak (monitor on); load average %s\n",
              kind.c_str(), rate, seconds, LoadAverage().c_str());
  Contender z = StartZeltrak(setup, false);
  zeltrak::bench::WindowPinger pinger(setup.display, z.pid, 100);
  if (!pinger.Found()) throw std::runtime_error("zeltrak's window was not found");
  const long rssBefore = ResidentKiB(z.pid);
  const long dropsBefore = SocketDrops(z.port);
  std::atomic<bool> sending{true};
  long maxRss = rssBefore;
  std::thread sampler([&] {
    while (sending) {
      maxRss = std::max(maxRss, ResidentKiB(z.pid));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });

  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(z.port));
  ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  const long count = static_cast<long>(rate * seconds);
  std::uint32_t random = 12345;
  // A few thousand different datagrams, sent round and round.
  std::vector<Bytes> datagrams;
  for (long i = 0; i < std::min(count, 4096L); ++i)
    datagrams.push_back(FloodDatagram(kind, i, random));
  long sent = 0;
  const Clock::time_point start = Clock::now();
  while (sent < count) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const long due = std::min(count, static_cast<long>(elapsed * rate) + 1);
    for (; sent < due; ++sent) {
      const Bytes& d = datagrams[static_cast<std::size_t>(sent) % datagrams.size()];
      ::send(fd, d.data(), d.size(), 0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const double sendSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(fd);
  const long drops = SocketDrops(z.port) - dropsBefore;
  const long rssAtEnd = ResidentKiB(z.pid);
  sending = false;
  sampler.join();

  // Right after the flood: SIGTERM, and how long the program takes to end.
  std::vector<double> pings = pinger.Stop();
  const Clock::time_point endStart = Clock::now();
  z.child->End(SIGTERM, std::chrono::seconds(10));
  const double endMs = std::chrono::duration<double, std::milli>(Clock::now() - endStart).count();

  std::sort(pings.begin(), pings.end());
  const double worst = pings.empty() ? 0 : pings.back();
  const double p99 = pings.empty() ? 0 : pings[(pings.size() - 1) * 99 / 100];
  std::printf("  sent %ld in %.1f s; socket drops %ld (%.1f %%)\n", count, sendSeconds, drops,
              100.0 * static_cast<double>(drops) / static_cast<double>(count));
  std::printf("  RSS before %.0f MB, highest %.0f MB, at the end %.0f MB (goal < 300 MB)\n",
              static_cast<double>(rssBefore) / 1024, static_cast<double>(maxRss) / 1024,
              static_cast<double>(rssAtEnd) / 1024);
  std::printf("  window-manager pings answered %zu, p99 %.0f ms, slowest %.0f ms (goal < 500 ms)\n",
              pings.size(), p99, worst);
  std::printf("  SIGTERM right after: ended in %.0f ms (goal < 1000 ms)\n", endMs);
  const bool met = maxRss < 300 * 1024 && worst < 500 && endMs < 1000 && !pings.empty();
  std::printf("  -> %s; load average %s\n", met ? "goal met" : "goal NOT met",
              LoadAverage().c_str());
  return met ? 0 : 2;
}

// The minimal receive-and-warp program as a process of its own.
int Warp() {
  const char* display = std::getenv("DISPLAY");
  zeltrak::bench::MinimalWarper warper(display != nullptr ? display : "");
  std::printf("%d\n", warper.Port());
  std::fflush(stdout);
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
  std::printf("%ld\n", warper.Warped());
  std::fflush(stdout);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_program cpu [--seconds S] [--runs R] [--rates 100,1000,10000] "
               "[--zeltrak PATH]\n"
               "       bench_program flood [--kind long|small|max|garbage] [--rate N] "
               "[--seconds S] [--zeltrak PATH]\n");
  return 1;
}

std::string SelfPath() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode == "warp") {
    zeltrak::bench::InitXThreads();
    return Warp();
  }
  if (mode != "cpu" && mode != "flood") return Usage();
  double seconds = mode == "cpu" ? 5 : 20;
  std::string kind = "long";
  int floodRate = 2000;
  int runs = 3;
  std::vector<int> rates = {100, 1000, 10000};
  const std::string self = SelfPath();
  std::string zeltrakPath = self.substr(0, self.rfind('/') + 1) + "zeltrak";
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--seconds") {
      seconds = std::atof(value.c_str());
    } else if (arg == "--runs") {
      runs = std::atoi(value.c_str());
    } else if (arg == "--kind") {
      kind = value;
    } else if (arg == "--rate") {
      floodRate = std::atoi(value.c_str());
    } else if (arg == "--zeltrak") {
      zeltrakPath = value;
    } else if (arg == "--rates") {
      rates.clear();
      std::stringstream list(value);
      for (std::string item; std::getline(list, item, ',');) rates.push_back(std::stoi(item));
    } else {
      return Usage();
    }
  }

  zeltrak::bench::InitXThreads();
  zeltrak::input::x11::support::PrivateXServer server("1920x1080x24");
  if (!server.ok()) {
    std::fprintf(stderr, "bench_program: %s\n", server.error().c_str());
    return 1;
  }
  ::setenv("DISPLAY", server.display().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  auto desktop = zeltrak::input::x11::OpenX11Desktop(server.display().c_str());
  if (!desktop) {
    std::fprintf(stderr, "bench_program: no X11 desktop on %s\n", server.display().c_str());
    return 1;
  }
  try {
    const Setup setup{*desktop, server.display(), zeltrakPath, self};
    if (mode == "flood") return Flood(setup, kind, floodRate, seconds);
    return Cpu(setup, seconds, runs, rates);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_program: %s\n", e.what());
    return 1;
  }
}
