// The waiting sender's host name is looked up on a thread of its own, one lookup at a time;
// its answer comes back through the wake, and a name no host could have is not shown. A
// lookup still running when its owner goes wakes no one.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "window/HostNameLookup.h"

namespace zeltrak::window {
namespace {

using namespace std::chrono_literals;

// A resolver that answers only when the test lets it. Shared with the lookup's thread, which
// may outlive the test's own variables.
struct HeldResolver {
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false;
  std::string name;

  std::string Answer() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return release; });
    return name;
  }
  void Release(std::string answer) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      name = std::move(answer);
      release = true;
    }
    changed.notify_all();
  }
};

template <typename Condition>
bool Within(Condition condition, std::chrono::milliseconds limit = 2000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(HostNameLookupTest, OneAtATimeAnsweredThroughTheWake) {
  const auto resolver = std::make_shared<HeldResolver>();
  std::atomic<int> wakes{0};
  HostNameLookup lookup([&] { ++wakes; }, [resolver](std::uint32_t) { return resolver->Answer(); });
  ASSERT_TRUE(lookup.Start(0x0A000002u));
  EXPECT_TRUE(lookup.Running());
  EXPECT_FALSE(lookup.Start(0x0A000003u));  // the first still runs
  EXPECT_FALSE(lookup.Take());
  resolver->Release("phone.lan");
  ASSERT_TRUE(Within([&] { return wakes.load() == 1; }));
  const std::optional<HostNameLookup::Answer> answer = lookup.Take();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->address, 0x0A000002u);
  EXPECT_EQ(answer->hostName, "phone.lan");
  EXPECT_FALSE(lookup.Take());  // taken once
  EXPECT_FALSE(lookup.Running());
}

TEST(HostNameLookupTest, NamesNoHostCouldHaveAreNotShown) {
  const struct {
    std::string given;
    std::string shown;
  } cases[] = {
      {"tablet-2.example.org", "tablet-2.example.org"},
      {"evil\nname", ""},
      {"<b>bold</b>", ""},
      {"wants to steer", ""},
      {std::string(254, 'a'), ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::atomic<int> wakes{0};
    HostNameLookup lookup([&] { ++wakes; }, [given = c.given](std::uint32_t) { return given; });
    ASSERT_TRUE(lookup.Start(1));
    ASSERT_TRUE(Within([&] { return wakes.load() == 1; })) << c.given;
    EXPECT_EQ(lookup.Take()->hostName, c.shown) << c.given;
  }
}

TEST(HostNameLookupTest, AnOwnerThatWentAwayIsNotWoken) {
  const auto resolver = std::make_shared<HeldResolver>();
  const auto wakes = std::make_shared<std::atomic<int>>(0);
  {
    HostNameLookup lookup([wakes] { ++*wakes; },
                          [resolver](std::uint32_t) { return resolver->Answer(); });
    ASSERT_TRUE(lookup.Start(1));
  }  // gone while the resolver still waits; it is not waited for
  resolver->Release("late.lan");
  // The lookup's thread lets go of the resolver once it has given up on waking anyone.
  ASSERT_TRUE(Within([&] { return resolver.use_count() == 1; }));
  EXPECT_EQ(wakes->load(), 0);
}

}  // namespace
}  // namespace zeltrak::window
