#pragma once
// A GUI thread's event loop in miniature, without a toolkit, for the tests of the UDP service
// and the window model: calls posted from any thread, one single-shot timer and watches on
// sockets, run on the thread that runs the loop.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace zeltrak::net::testing {

class EventLoop {
 public:
  // Any thread: runs `call` at the loop's next turn. `owner` names who posted it (Forget).
  void Post(const void* owner, std::function<void()> call);
  // Drops the calls `owner` posted that have not run; for an owner about to go.
  void Forget(const void* owner);

  // The loop's thread: while `on`, `call` runs at each turn in which one of `handles` is
  // readable, as a toolkit's socket notifier does; an empty list ends the owner's watch.
  void Watch(const void* owner, const std::vector<std::intptr_t>& handles, bool on,
             std::function<void()> call);

  // The loop's thread: `call` runs once, `ms` from now; starting again replaces it.
  void StartTimer(int ms, std::function<void()> call);
  void StopTimer();

  // Runs posted calls and the timer until `done` holds or the time is up; returns `done`.
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
  // Runs for the whole given time, for checks that nothing (more) happens.
  void RunFor(std::chrono::milliseconds time);

 private:
  using Clock = std::chrono::steady_clock;
  struct Posted {
    const void* owner;
    std::function<void()> call;
  };
  struct Watched {
    const void* owner;
    std::vector<std::intptr_t> handles;
    bool on;
    std::function<void()> call;
  };
  // Runs the calls of the watches whose sockets are readable, waiting up to `ms` for one.
  bool RunWatches(int ms);

  // One turn: every call posted so far, then the timer if due; false when nothing ran.
  bool Turn();

  std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<Posted> calls_;
  std::optional<Clock::time_point> timerDue_;
  std::function<void()> timerCall_;
  std::vector<Watched> watches_;  // the loop's thread only
};

// The loop every test of a test program shares, as a program has one GUI thread.
EventLoop& TestLoop();

}  // namespace zeltrak::net::testing
