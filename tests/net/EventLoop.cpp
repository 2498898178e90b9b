/*
 * Runs posted calls, socket watches and one timer on a single thread. RunUntil repeats Turn, which
 * runs these three in that order, and waits briefly when a turn had nothing to do. The mutex
 * guards only the list of posted calls, so Post may come from another thread, while watches and
 * timer belong to the loop's thread. Callbacks run without the lock and may change the loop, so
 * what is about to run is first copied or moved out of the shared members.
 */
#include "tests/net/EventLoop.h"

#include <poll.h>

#include <algorithm>
#include <utility>

namespace zeltrak::net::testing {

void EventLoop::Post(const void* owner, std::function<void()> call) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(Posted{owner, std::move(call)});
  }
  posted_.notify_one();
}

void EventLoop::Forget(const void* owner) {
  std::erase_if(watches_, [owner](const Watched& watched) { return watched.owner == owner; });
  const std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(calls_, [owner](const Posted& posted) { return posted.owner == owner; });
}

void EventLoop::Watch(const void* owner, const std::vector<std::intptr_t>& handles, bool on,
                      std::function<void()> call) {
  // An owner has at most one watch: a new one replaces the old, and an empty list just removes it.
  std::erase_if(watches_, [owner](const Watched& watched) { return watched.owner == owner; });
  if (!handles.empty()) watches_.push_back(Watched{owner, handles, on, std::move(call)});
}

bool EventLoop::RunWatches(int ms) {
  std::vector<pollfd> polled;
  for (const Watched& watched : watches_) {
    if (!watched.on) continue;
    for (const std::intptr_t handle : watched.handles) {
      polled.push_back(pollfd{static_cast<int>(handle), POLLIN, 0});
    }
  }
  // A timeout and a failed poll are treated alike: no watch runs.
  if (polled.empty() || ::poll(polled.data(), polled.size(), ms) <= 0) return false;
  // A call may change the watches: the readable owners are gathered first.
  std::vector<const void*> readable;
  // Index into `polled`, which was filled by the same walk. Both loops must skip the same watches,
  // or results would go to the wrong owner.
  std::size_t at = 0;
  for (const Watched& watched : watches_) {
    if (!watched.on) continue;
    for (std::size_t i = 0; i < watched.handles.size(); ++i) {
      if (polled[at++].revents != 0) readable.push_back(watched.owner);
    }
  }
  for (const void* owner : readable) {
    // Looked up again because an earlier call in this loop may have removed the watch or turned it
    // off.
    const auto found = std::find_if(watches_.begin(), watches_.end(),
                                    [owner](const Watched& w) { return w.owner == owner && w.on; });
    if (found == watches_.end()) continue;
    // A copy, since the call may replace or remove its own watch and would otherwise destroy the
    // function while it runs.
    const std::function<void()> call = found->call;
    call();
  }
  return !readable.empty();
}

void EventLoop::StartTimer(int ms, std::function<void()> call) {
  timerDue_ = Clock::now() + std::chrono::milliseconds(ms);
  timerCall_ = std::move(call);
}

void EventLoop::StopTimer() {
  timerDue_.reset();
  timerCall_ = nullptr;
}

bool EventLoop::Turn() {
  std::vector<Posted> due;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Taking the whole list lets the calls run unlocked, so they can post without deadlock; what
    // they post waits for the next turn.
    due.swap(calls_);
  }
  for (Posted& posted : due) posted.call();
  // RunWatches stands first so that `||` cannot skip it when posted calls have run.
  bool ran = RunWatches(0) || !due.empty();
  if (timerDue_ && Clock::now() >= *timerDue_) {
    std::function<void()> call = std::move(timerCall_);
    // Cleared before the call, so a timer started inside it is kept.
    StopTimer();
    if (call) call();
    ran = true;
  }
  return ran;
}

bool EventLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const Clock::time_point end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= end) return false;
    // After a turn that ran something, `done` is checked again without waiting.
    if (Turn()) continue;
    // Nothing to do: wait for a post, the timer or at most a few milliseconds.
    Clock::time_point until = std::min(end, Clock::now() + std::chrono::milliseconds(5));
    if (timerDue_) until = std::min(until, *timerDue_);
    // Watched sockets are waited on for a moment at a time; posted calls are looked at between.
    if (std::any_of(watches_.begin(), watches_.end(), [](const Watched& w) { return w.on; })) {
      RunWatches(1);
      continue;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate catches a call posted between the turn and this wait, whose notification would
    // otherwise be missed.
    posted_.wait_until(lock, until, [this] { return !calls_.empty(); });
  }
  return true;
}

void EventLoop::RunFor(std::chrono::milliseconds time) {
  // The condition never holds, so only the time limit ends the run.
  RunUntil([] { return false; }, time);
}

EventLoop& TestLoop() {
  // Created on first use, so it is ready whichever test asks first.
  static EventLoop loop;
  return loop;
}

}  // namespace zeltrak::net::testing
