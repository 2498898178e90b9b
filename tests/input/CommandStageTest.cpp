// One message through both commands, as the window and zeltrak-trace --actions hand it over:
// the cursor commands follow Cursorcontrol, the key commands act whatever it says.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "input/CommandStage.h"
#include "input/CursorCommand.h"
#include "input/recording/RecordingDesktop.h"
#include "tests/input/CommandFixture.h"

namespace zeltrak::input {
namespace {

// One message's address and tick state, with the desktop actions it must cause; the arguments are
// the same for each case and sit in the test body.
struct Case {
  std::string name;
  std::string address;  // upper-cased, as the walker hands it over
  bool cursorControl;
  std::vector<std::string> actions;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name instead of
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CommandStageTest : public testing::TestWithParam<Case> {};

TEST_P(CommandStageTest, ActsOnTheDesktop) {
  osc::ArgumentSlots slots;
  osc::MessageCounts counts;
  testing_support::StoreMessage(slots, counts, {0.5f, 0.25f}, {1});
  RecordingDesktop desktop;
  // Neither coordinate equals a scaled one, so a kept axis shows: "/CURSOR/X" must give (960,
  // 200), with 960 = 0.5 * 1920.
  desktop.PlaceCursor({100, 200});
  // Sources 0 and 1 are the first two floats and 5 is the first integer, so "/CURSOR" moves to
  // (960, 270) and the 1 presses the left button.
  ApplyCommands(GetParam().address, slots, counts,
                CursorSettings{GetParam().cursorControl, 0, 1, 5}, desktop);
  EXPECT_EQ(testing_support::ActionTexts(desktop), GetParam().actions);
}

std::string CaseName(const testing::TestParamInfo<Case>& test) { return test.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Messages, CommandStageTest,
    testing::Values(
        Case{"CursorOn",
             "/CURSOR",
             true,
             {"SetCursorPos(960, 270)", "mouse_event(MOUSEEVENTF_LEFTDOWN)"}},
        Case{"CursorOff", "/CURSOR", false, {}},
        Case{"CursorXKeepsY", "/CURSOR/X", true, {"SetCursorPos(960, 200)"}},
        Case{"ButtonOff", "/CURSOR/RIGHT/DOWN", false, {}},
        Case{"KeyWithCursorOn",
             "/KEY/DOWN/16+65",
             true,
             {"keybd_event(16, 42, 0)", "keybd_event(65, 30, 0)"}},
        Case{"KeyWithCursorOff", "KEY/UP/65", false, {"keybd_event(65, 30, KEYEVENTF_KEYUP)"}},
        Case{"Neither", "/MIXER/FADER1", true, {}}),
    CaseName);

}  // namespace
}  // namespace zeltrak::input
