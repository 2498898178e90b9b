// The commands run for every received message, so they must not touch the heap.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "input/CommandStage.h"
#include "input/CursorCommand.h"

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

namespace zeltrak::input {
namespace {

// Counts calls without keeping them, so the count reflects the commands alone.
class CountingDesktop : public DesktopInput {
 public:
  CursorReading ReadCursorPos() override { return {true, {5, 5}, 0, {}}; }
  void SetCursorPos(std::int32_t, std::int32_t) override { ++calls; }
  void MouseEvent(MouseAction) override { ++calls; }
  void KeybdEvent(std::uint8_t, std::uint8_t, KeyAction) override { ++calls; }
  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t) override { return 30; }
  std::int32_t ScreenWidth() override { return 1920; }
  std::int32_t ScreenHeight() override { return 1080; }
  std::int32_t MonitorCount() override { return 1; }
  bool MouseWheelPresent() override { return true; }
  void MouseWheel(ScrollAxis, std::int32_t) override { ++calls; }
  void TypeText(std::u32string_view) override { ++calls; }
  std::optional<DesktopRect> MonitorRect(std::int32_t) override { return std::nullopt; }
  int calls = 0;
};

TEST(HotPathAllocationTest, CommandsAllocateNothing) {
  CountingDesktop desktop;
  osc::ArgumentSlots slots;
  slots.FloatSlots[0] = 0.25f;
  slots.FloatSlots[1] = 0.75f;
  slots.IntSlots[0] = 1;
  const osc::MessageCounts counts{2, 1, 0, ",ffi"};
  const CursorSettings settings{true, 0, 1, 5};
  const char* const addresses[] = {"/CURSOR",
                                   "/CURSOR/X",
                                   "/CURSOR/LEFT",
                                   "/KEY/DOWN/16+65",
                                   "KEY/UP/ 9 + $41+66",
                                   "/KEY/UPPER",
                                   "/CURSOR/MIDDLE/DOWN",
                                   "/CURSOR/WHEEL",
                                   "/CURSOR/MOVE",
                                   "/SOMETHING/ELSE/ENTIRELY/LONGER/THAN/SSO"};

  const long before = allocations.load();
  for (const char* address : addresses) {
    ApplyCommands(address, slots, counts, settings, desktop);
  }
  const long after = allocations.load();

  EXPECT_EQ(after - before, 0);
  EXPECT_EQ(desktop.calls, 2 + 1 + 1 + 2 + 2 + 1 + 1 + 1 + 1);  // the commands really ran
}

}  // namespace
}  // namespace zeltrak::input
