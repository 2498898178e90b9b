// The seen list is fed every message on the GUI thread: an address already listed must cost
// no allocation, however its values change, and a full list drops its oldest without growing.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "input/MappingStage.h"
#include "input/recording/RecordingDesktop.h"
#include "window/MappingsModel.h"
#include "window/WindowModel.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zeltrak::window {
namespace {

TEST(SeenAllocationTest, AListedAddressAllocatesNothing) {
  input::RecordingDesktop desktop;
  input::MappingStage stage;
  MappingActivity activity;
  MappingsModel model(stage, desktop, activity, locale::Language::kEnglish, {});
  osc::ArgumentSlots slots;
  // Long enough that none of the strings fits in a std::string's own room.
  std::vector<std::string> addresses;
  for (std::size_t i = 0; i < kMostSeenAddresses; ++i) {
    addresses.push_back("/a/controller/with/a/long/address/" + std::to_string(i));
  }
  const osc::MessageCounts counts{8, 0, 0, ",ffffffff", {}};
  for (const std::string& address : addresses) model.Record(address, slots, counts);

  const long before = allocations.load();
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < addresses.size(); ++i) {
      slots.FloatSlots[0] = static_cast<float>(i) * 1.37e-3f + static_cast<float>(round);
      // Newest-first order changes on every message but one.
      model.Record(addresses[(i * 7) % addresses.size()], slots, counts);
    }
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(model.Seen().size(), kMostSeenAddresses);
}

}  // namespace
}  // namespace zeltrak::window
