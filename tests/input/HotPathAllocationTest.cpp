// The commands run for every received message, so they must not touch the heap.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "input/CommandStage.h"
#include "input/CursorCommand.h"
#include "input/MappingStage.h"

namespace {
// Atomic because the replaced operator new below serves every thread of the program; the tests use
// only the difference between two readings.
std::atomic<long> allocations{0};
}  // namespace

// Replaces the global operator for the whole program, so allocations inside the standard library's
// containers and strings count too. malloc(0) may return null, which would look like a failure,
// hence the minimum of 1 byte; a real failure must throw, as callers do not test for null.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Memory from the operator above came from malloc, so it must go back through free. The sized form
// below is needed as well, since the compiler may choose either one.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zeltrak::input {
namespace {

// Counts calls without keeping them, so the count reflects the commands alone.
class CountingDesktop : public DesktopInput {
 public:
  // The empty message text needs no heap memory, and a read is not added to calls, which counts
  // only actions.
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
  // Two floats and one integer match the slots filled above, so "/CURSOR" has both coordinates and
  // a button value to act on.
  const osc::MessageCounts counts{2, 1, 0, ",ffi", "/cursor"};
  const CursorSettings settings{true, 0, 1, 5};
  // The last address matches no command and is too long for a short-string buffer, so copying it
  // into a std::string would show up in the count.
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
  // Read before the checks, so that nothing GoogleTest allocates gets into the difference.
  const long after = allocations.load();

  EXPECT_EQ(after - before, 0);
  // One term for each address but the last, which does nothing. "/CURSOR" moves and presses;
  // "KEY/UP/ 9 + $41+66" is cut to its first eight characters, " 9 + $41", and so releases two
  // keys, not three.
  EXPECT_EQ(desktop.calls, 2 + 1 + 1 + 2 + 2 + 1 + 1 + 1 + 1);  // the commands really ran
}

TEST(HotPathAllocationTest, MappedMessagesAllocateNothing) {
  CountingDesktop desktop;
  MappingStage stage;
  std::vector<MappingDefinition> mappings(8);
  mappings[0].address = "/3/xy";  // cursor, both axes
  mappings[0].x = 1;
  mappings[0].y = 2;
  mappings[1].address = "/1/TOUCH?";  // cursor, one axis: reads the cursor
  mappings[1].y = 1;
  mappings[2].address = "/*/accel";
  mappings[2].action = MappingAction::kMove;
  mappings[2].x = 1;
  mappings[2].y = 2;
  mappings[2].smoothing = 0.5;
  mappings[3].address = "/2/push1";
  mappings[3].action = MappingAction::kButton;
  mappings[4].address = "/2/push2";
  mappings[4].action = MappingAction::kKeys;
  // Two codes make four key events over a press and a release.
  mappings[4].keys = "16+65";
  mappings[5].address = "/1/fader2";
  mappings[5].action = MappingAction::kWheel;
  mappings[6].address = "/say";
  mappings[6].action = MappingAction::kText;  // types the message's string
  mappings[7].address = "/say/*";
  mappings[7].action = MappingAction::kText;
  mappings[7].text = "hello";
  // Storing the mappings may allocate; it happens before the first reading of the counter, so only
  // the handling of messages is measured.
  stage.SetMappings(mappings, desktop);

  osc::ArgumentSlots slots;
  slots.FloatSlots[0] = 0.25f;
  slots.FloatSlots[1] = 0.75f;
  slots.IntSlots[0] = 1;
  // Too long to be held inside the string object, so a copy made while typing it would allocate.
  slots.StringSlots[0] = "a string longer than any short-string buffer holds";
  const CursorSettings settings{true, 0, 1, 5};
  // The slots stay the same for all messages; only address and counts differ. The ",T" and ",F"
  // messages fill no slot, so press and release come from the type tag alone.
  struct Message {
    const char* address;
    osc::MessageCounts counts;
  };
  const Message messages[] = {
      {"/3/XY", {2, 0, 0, ",ff", {}}},
      {"/1/TOUCH1", {1, 0, 0, ",f", {}}},
      {"/ZIGSIM-0123456789ABCDEF/ACCEL", {2, 0, 0, ",ff", {}}},
      {"/2/PUSH1", {0, 0, 0, ",T", {}}},
      {"/2/PUSH1", {0, 0, 0, ",F", {}}},
      {"/2/PUSH2", {0, 0, 0, ",T", {}}},
      {"/2/PUSH2", {0, 0, 0, ",F", {}}},
      {"/1/FADER2", {1, 0, 0, ",f", {}}},
      {"/1/FADER2", {0, 1, 0, ",i", {}}},
      {"/SAY", {0, 0, 1, ",s", {}}},
      {"/SAY/NOW", {0, 0, 0, ",", {}}},
      {"/UNMAPPED/ADDRESS/LONGER/THAN/ANY/SHORT/STRING", {2, 0, 0, ",ff", {}}},
  };
  int acted = 0;

  const long before = allocations.load();
  for (const Message& message : messages) {
    if (stage.Apply(message.address, slots, message.counts, settings, desktop)) ++acted;
  }
  const long after = allocations.load();

  EXPECT_EQ(after - before, 0);
  // Every message but the wheel's first (which finds where the fader stands) and the
  // unmapped one acted.
  EXPECT_EQ(acted, 10);
  // Three cursor moves, press and release, two keys down and up, a scroll, two typings.
  EXPECT_EQ(desktop.calls, 3 + 2 + 4 + 1 + 2);
}

}  // namespace
}  // namespace zeltrak::input
