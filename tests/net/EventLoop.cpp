#include "tests/net/EventLoop.h"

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
  const std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(calls_, [owner](const Posted& posted) { return posted.owner == owner; });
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
    due.swap(calls_);
  }
  for (Posted& posted : due) posted.call();
  bool ran = !due.empty();
  if (timerDue_ && Clock::now() >= *timerDue_) {
    std::function<void()> call = std::move(timerCall_);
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
    if (Turn()) continue;
    // Nothing to do: wait for a post, the timer or at most a few milliseconds.
    Clock::time_point until = std::min(end, Clock::now() + std::chrono::milliseconds(5));
    if (timerDue_) until = std::min(until, *timerDue_);
    std::unique_lock<std::mutex> lock(mutex_);
    posted_.wait_until(lock, until, [this] { return !calls_.empty(); });
  }
  return true;
}

void EventLoop::RunFor(std::chrono::milliseconds time) {
  RunUntil([] { return false; }, time);
}

EventLoop& TestLoop() {
  static EventLoop loop;
  return loop;
}

}  // namespace zeltrak::net::testing
