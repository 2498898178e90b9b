#include "window/HostNameLookup.h"

#include <mutex>
#include <thread>
#include <utility>

#include "net/HostAddress.h"

namespace zeltrak::window {
namespace {

// A name from the network is shown in the window: only what a host name may hold, and no
// longer than one may be.
std::string PlainHostName(const std::string& name) {
  constexpr std::size_t kLongestName = 253;
  if (name.size() > kLongestName) return std::string();
  for (const char c : name) {
    const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-';
    if (!fits) return std::string();
  }
  return name;
}

}  // namespace

struct HostNameLookup::Shared {
  std::mutex mutex;  // the answer and whether a lookup runs
  bool running = false;
  std::optional<Answer> answer;
  // Held while the wake runs, so the owner cannot go away in the middle of it; apart from the
  // answer's, so taking an answer never waits for a wake.
  std::mutex wakeMutex;
  bool abandoned = false;  // the owner is gone: call nothing
  std::function<void()> wake;
};

HostNameLookup::HostNameLookup(std::function<void()> wake,
                               std::function<std::string(std::uint32_t)> lookup)
    : shared_(std::make_shared<Shared>()),
      lookup_(lookup ? std::move(lookup) : std::function<std::string(std::uint32_t)>(
                                                net::ReverseLookup)) {
  shared_->wake = std::move(wake);
}

HostNameLookup::~HostNameLookup() {
  const std::lock_guard<std::mutex> lock(shared_->wakeMutex);
  shared_->abandoned = true;
}

bool HostNameLookup::Start(std::uint32_t address) {
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->running) return false;
    shared_->running = true;
  }
  // Detached: a resolver may take its time, and the program must not wait for it to end.
  std::thread([shared = shared_, lookup = lookup_, address] {
    std::string name;
    try {
      name = PlainHostName(lookup(address));
    } catch (...) {
      // No name, then.
    }
    {
      const std::lock_guard<std::mutex> lock(shared->mutex);
      shared->running = false;
      shared->answer = Answer{address, std::move(name)};
    }
    const std::lock_guard<std::mutex> lock(shared->wakeMutex);
    if (!shared->abandoned && shared->wake) shared->wake();
  }).detach();
  return true;
}

bool HostNameLookup::Running() const {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->running;
}

std::optional<HostNameLookup::Answer> HostNameLookup::Take() {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  return std::exchange(shared_->answer, std::nullopt);
}

}  // namespace zeltrak::window
