// zeltrak-trace --actions --live: the commands act on the desktop given, which answers their
// questions, and the lines printed are the calls it was given. A recording desktop stands in
// for the real one.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "input/recording/RecordingDesktop.h"
#include "tools/TraceOutput.h"

namespace zeltrak::tools {
namespace {

struct Message {
  const char* upperAddress;
  std::vector<float> floats;
};

struct LiveCase {
  const char* name;
  std::vector<Message> messages;
  std::vector<std::string> printed;  // also what the desktop was asked to do, in order
};

// The stand-in is 800x600 with the cursor at 10,20, where the printer's own recording
// desktop would be 1920x1080 with the cursor at 0,0: every answer shows whose it was.
const LiveCase kCases[] = {
    {"ScaledByTheRealScreen", {{"/CURSOR", {0.5f, 0.25f}}}, {"SetCursorPos(400, 150)"}},
    {"StartsFromTheRealCursor", {{"/CURSOR/X", {0.5f}}}, {"SetCursorPos(400, 20)"}},
    {"ButtonsAndKeys",
     {{"/CURSOR/LEFT/DOWN", {}}, {"/KEY/DOWN/65", {}}, {"/CURSOR/LEFT/UP", {}}},
     {"mouse_event(MOUSEEVENTF_LEFTDOWN)", "keybd_event(65, 30, 0)",
      "mouse_event(MOUSEEVENTF_LEFTUP)"}},
    {"NothingToDo", {{"/ELSEWHERE", {1.0f}}}, {}},
};

void PrintTo(const LiveCase& c, std::ostream* os) { *os << c.name; }

class LiveActionsTest : public testing::TestWithParam<LiveCase> {};

TEST_P(LiveActionsTest, PrintsWhatTheDesktopWasAskedToDo) {
  input::RecordingDesktop real;
  real.SetScreenSize(800, 600);
  real.PlaceCursor({10, 20});
  LineBuffer out(false);
  ActionPrinter printer(out, true, input::CursorSettings{true, 0, 1, 5}, 1920, 1080, &real);

  for (const Message& message : GetParam().messages) {
    osc::ArgumentSlots slots;
    osc::MessageCounts counts;
    for (const float value : message.floats) slots.FloatSlots[counts.FloatCount++] = value;
    printer.HandleMessage(message.upperAddress, slots, counts);
  }

  std::vector<std::string> done;
  for (const input::DesktopCall& call : real.Actions()) done.push_back(call.ToString());
  EXPECT_EQ(done, GetParam().printed);

  std::string expected;
  for (const std::string& line : GetParam().printed) expected += line + "\n";
  std::FILE* captured = std::tmpfile();
  ASSERT_NE(captured, nullptr);
  ASSERT_TRUE(out.FlushTo(captured));
  std::rewind(captured);
  std::string printed(expected.size() + 64, '\0');
  printed.resize(std::fread(printed.data(), 1, printed.size(), captured));
  std::fclose(captured);
  EXPECT_EQ(printed, expected);
}

// --live without --allow: only senders on this machine steer; another sender's calls are still
// printed, from the printer's own recording desktop (1920x1080), and the real one gets none.
TEST(LiveOnlyForLoopbackTest, OtherSendersArePrintedButDoNotAct) {
  input::RecordingDesktop real;
  real.SetScreenSize(800, 600);
  LineBuffer out(false);
  ActionPrinter printer(out, true, input::CursorSettings{true, 0, 1, 5}, 1920, 1080, &real);
  printer.LiveOnlyForLoopback(true);
  osc::ArgumentSlots slots;
  osc::MessageCounts counts;
  slots.FloatSlots[counts.FloatCount++] = 0.5f;
  slots.FloatSlots[counts.FloatCount++] = 0.5f;
  const struct {
    std::uint32_t sender;
    std::size_t realCalls;
  } steps[] = {{0x0A000002u, 0}, {0x7F000001u, 1}, {0xC0A80105u, 1}, {0x7F000102u, 2}};
  for (const auto& step : steps) {
    printer.SenderIs(step.sender);
    printer.HandleMessage("/CURSOR", slots, counts);
    EXPECT_EQ(real.Actions().size(), step.realCalls) << std::hex << step.sender;
  }
  std::FILE* captured = std::tmpfile();
  ASSERT_NE(captured, nullptr);
  ASSERT_TRUE(out.FlushTo(captured));
  std::rewind(captured);
  std::string printed(256, '\0');
  printed.resize(std::fread(printed.data(), 1, printed.size(), captured));
  std::fclose(captured);
  EXPECT_EQ(printed,
            "SetCursorPos(960, 540)\nSetCursorPos(400, 300)\nSetCursorPos(960, 540)\n"
            "SetCursorPos(400, 300)\n");
}

INSTANTIATE_TEST_SUITE_P(Messages, LiveActionsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LiveCase>& param) {
                           return std::string(param.param.name);
                         });

// The mappings act after the commands on the same desktop, and their calls are printed with
// the commands'.
TEST(MappedActionsTest, PrintsTheCallsOfMappedTraffic) {
  LineBuffer out(false);
  ActionPrinter printer(out, true, input::CursorSettings{true, 0, 1, 5}, 1920, 1080);
  std::vector<input::MappingDefinition> mappings(2);
  mappings[0].address = "/3/xy";
  mappings[0].x = 1;
  mappings[0].y = 2;
  mappings[1].address = "/cursor/x";  // a command's address: left to the command
  mappings[1].action = input::MappingAction::kButton;
  printer.SetMappings(mappings);

  const auto send = [&](std::string_view address, std::vector<float> floats) {
    osc::ArgumentSlots slots;
    osc::MessageCounts counts;
    for (const float value : floats) slots.FloatSlots[counts.FloatCount++] = value;
    std::string tags(1, ',');
    tags.append(floats.size(), 'f');
    counts.TypeTags = tags;
    printer.HandleMessage(address, slots, counts);
  };
  send("/3/XY", {0.25f, 0.75f});
  send("/CURSOR/X", {0.5f});
  send("/3/XYZ", {0.5f, 0.5f});

  std::FILE* captured = std::tmpfile();
  ASSERT_NE(captured, nullptr);
  ASSERT_TRUE(out.FlushTo(captured));
  std::rewind(captured);
  std::string printed(256, '\0');
  printed.resize(std::fread(printed.data(), 1, printed.size(), captured));
  std::fclose(captured);
  EXPECT_EQ(printed, "SetCursorPos(480, 810)\nSetCursorPos(960, 810)\n");
}

}  // namespace
}  // namespace zeltrak::tools
