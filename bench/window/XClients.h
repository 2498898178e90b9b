#pragma once
// The X clients of the window bench, kept apart from Qt's headers: one that watches the
// pointer's motion, and the minimal receive-and-warp program that sets the floor.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zeltrak::bench {

inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;

// Where /CURSOR puts the pointer for a float source: round half to even, kept on the screen.
int Target(int dimension, float f);

// Before any other Xlib call: the clients below use their own connections on threads.
void InitXThreads();

// Another X client: an input-only window over the whole screen, mapped on top, that notes
// when it sees each pointer motion.
class MotionWatcher {
 public:
  struct Seen {
    int x;
    int y;
    std::chrono::steady_clock::time_point at;
  };

  explicit MotionWatcher(const std::string& displayName);
  ~MotionWatcher();
  MotionWatcher(const MotionWatcher&) = delete;
  MotionWatcher& operator=(const MotionWatcher&) = delete;

  // The motions seen since the last call.
  std::vector<Seen> TakeSeen();

 private:
  struct X;
  void Run();
  std::unique_ptr<X> x_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::thread thread_;
};

// The floor: receives on a loopback port of its own and, for a 20-byte /CURSOR ,ff datagram,
// calls XWarpPointer and XFlush at once; nothing else.
class MinimalWarper {
 public:
  explicit MinimalWarper(const std::string& displayName);
  ~MinimalWarper();
  MinimalWarper(const MinimalWarper&) = delete;
  MinimalWarper& operator=(const MinimalWarper&) = delete;
  int Port() const { return port_; }
  // /CURSOR datagrams warped and flushed so far.
  long Warped() const { return warped_.load(); }

 private:
  struct X;
  void Run();
  std::unique_ptr<X> x_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<long> warped_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The window manager's liveness check: sends _NET_WM_PING to the top-level window of a
// process (found by _NET_WM_PID) every `intervalMs` and times each answer, which the
// process's GUI thread gives. A ping goes out only once the last one was answered, so a
// stall counts as one long answer.
class WindowPinger {
 public:
  WindowPinger(const std::string& displayName, long pid, int intervalMs);
  ~WindowPinger();
  WindowPinger(const WindowPinger&) = delete;
  WindowPinger& operator=(const WindowPinger&) = delete;

  // Whether the window was found (waits up to 5 s for it).
  bool Found() const { return window_ != 0; }
  // Stops pinging; answer times in milliseconds, a ping still unanswered counted as waiting
  // until now.
  std::vector<double> Stop();

 private:
  struct X;
  void Run();
  std::unique_ptr<X> x_;
  unsigned long window_ = 0;
  int intervalMs_;
  std::atomic<bool> stop_{false};
  std::vector<double> answers_;
  std::chrono::steady_clock::time_point pending_{};
  bool waiting_ = false;
  std::thread thread_;
};

}  // namespace zeltrak::bench
