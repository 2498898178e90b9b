// The record of what Zeltrak pressed: at the end exactly the keys and buttons still held are
// released, newest first, and nothing else.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/CommandStage.h"
#include "input/CursorCommand.h"
#include "input/ReleasingDesktop.h"
#include "input/recording/RecordingDesktop.h"
#include "osc/ArgumentSlots.h"

namespace zeltrak::input {
namespace {

// Reads Actions() and not Calls(), so queries made while a command runs do not show up in the
// comparison.
std::vector<std::string> ActionTexts(const RecordingDesktop& desktop) {
  std::vector<std::string> texts;
  for (const DesktopCall& call : desktop.Actions()) texts.push_back(call.ToString());
  return texts;
}

// Runs each upper-cased address through the real commands, as the window does.
void Send(const std::vector<std::string>& addresses, DesktopInput& desktop) {
  // One default-built set of slots and counts serves the whole list, so the addresses alone decide
  // which calls are made.
  const osc::ArgumentSlots slots;
  const osc::MessageCounts counts;
  const CursorSettings settings{true, 0, 1, 5};
  for (const std::string& address : addresses) {
    ApplyCommands(address, slots, counts, settings, desktop);
  }
}

// The addresses to send and the backend calls expected from ReleaseHeld(), in order. The name also
// becomes part of the test's name, so it must be unique and hold no spaces.
struct HeldCase {
  const char* name;
  std::vector<std::string> sent;
  std::vector<std::string> releasedAtEnd;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class ReleasingDesktopTest : public testing::TestWithParam<HeldCase> {};

TEST_P(ReleasingDesktopTest, ReleasesWhatIsStillHeldNewestFirst) {
  RecordingDesktop backend;
  ReleasingDesktop desktop(backend);
  Send(GetParam().sent, desktop);
  // Drops the presses and releases that the commands themselves caused. What is still held is
  // remembered by the ReleasingDesktop, so clearing the backend's log loses nothing.
  backend.ClearCalls();

  desktop.ReleaseHeld();
  EXPECT_EQ(ActionTexts(backend), GetParam().releasedAtEnd);
  EXPECT_EQ(desktop.HeldCount(), 0u);

  // Looks at Calls() this time, so the second run may not even query the backend.
  backend.ClearCalls();
  desktop.ReleaseHeld();  // a second end releases nothing more
  EXPECT_TRUE(backend.Calls().empty());
}

// In OrderOfFirstPressKept the keys 16, 17, 16, 18 leave 16, 17, 18 held: the repeated press adds
// no entry and does not move the old one, so the releases run 18, 17, 16. In the last case 321 is
// 256 + 65, and the release goes out as key 65 with scan code 0, as it was pressed, and not with
// the 30 that belongs to 65.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ReleasingDesktopTest,
    testing::Values(
        HeldCase{"NothingPressed", {"/CURSOR/X", "/KEY/UP/16"}, {}},
        HeldCase{"ShiftAndRightButton",
                 {"/KEY/DOWN/16", "/CURSOR/RIGHT/DOWN"},
                 {"mouse_event(MOUSEEVENTF_RIGHTUP)", "keybd_event(16, 42, KEYEVENTF_KEYUP)"}},
        HeldCase{"ReleasedByADatagramIsNotReleasedAgain",
                 {"/KEY/DOWN/16+65", "/KEY/UP/65", "/CURSOR/LEFT/DOWN", "/CURSOR/LEFT/UP"},
                 {"keybd_event(16, 42, KEYEVENTF_KEYUP)"}},
        HeldCase{"PressedTwiceReleasedOnce",
                 {"/KEY/DOWN/17", "/KEY/DOWN/17", "/CURSOR/LEFT/DOWN", "/CURSOR/LEFT/DOWN"},
                 {"mouse_event(MOUSEEVENTF_LEFTUP)", "keybd_event(17, 29, KEYEVENTF_KEYUP)"}},
        HeldCase{"OrderOfFirstPressKept",
                 {"/KEY/DOWN/16", "/KEY/DOWN/17", "/KEY/DOWN/16", "/KEY/DOWN/18"},
                 {"keybd_event(18, 56, KEYEVENTF_KEYUP)", "keybd_event(17, 29, KEYEVENTF_KEYUP)",
                  "keybd_event(16, 42, KEYEVENTF_KEYUP)"}},
        HeldCase{"BothButtonsAndReleaseOfWhatWasNeverPressed",
                 {"/CURSOR/LEFT/DOWN", "/KEY/UP/16", "/CURSOR/RIGHT/DOWN", "/CURSOR/RIGHT/UP",
                  "/CURSOR/RIGHT/DOWN"},
                 {"mouse_event(MOUSEEVENTF_RIGHTUP)", "mouse_event(MOUSEEVENTF_LEFTUP)"}},
        HeldCase{"MiddleAndSideButtons",
                 {"/CURSOR/MIDDLE/DOWN", "/CURSOR/BACK/DOWN", "/CURSOR/FORWARD/DOWN",
                  "/CURSOR/BACK/UP"},
                 {"mouse_event(MOUSEEVENTF_XUP, XBUTTON2)", "mouse_event(MOUSEEVENTF_MIDDLEUP)"}},
        HeldCase{"ReleasedWithTheScanCodeItWasPressedWith",  // 321 is key 65 without a scan code
                 {"/KEY/DOWN/321", "/KEY/UP/65", "/KEY/DOWN/321"},
                 {"keybd_event(65, 0, KEYEVENTF_KEYUP)"}}),
    [](const testing::TestParamInfo<HeldCase>& param) { return param.param.name; });

// Here nobody calls ReleaseHeld(): leaving the inner block destroys the wrapper, and its
// destructor has to send the releases.
TEST(ReleasingDesktopEndTest, PassesEverythingOnAndReleasesWhenDestroyed) {
  RecordingDesktop backend;
  backend.SetScreenSize(800, 600);
  {
    // The wrapper works on the backend it was given, up to and including its destructor, so the
    // backend is declared outside the block and outlives it.
    ReleasingDesktop desktop(backend);
    EXPECT_EQ(desktop.ScreenWidth(), 800);
    EXPECT_EQ(desktop.ScreenHeight(), 600);
    // Presses are passed on at once and in order. They are only remembered for the end, not held
    // back.
    Send({"/KEY/DOWN/16", "/CURSOR/LEFT/DOWN"}, desktop);
    EXPECT_EQ(
        ActionTexts(backend),
        (std::vector<std::string>{"keybd_event(16, 42, 0)", "mouse_event(MOUSEEVENTF_LEFTDOWN)"}));
    // With the log emptied here, whatever it holds after the block was sent by the destructor.
    backend.ClearCalls();
  }
  // The button was pressed last, so it is released before Shift.
  EXPECT_EQ(ActionTexts(backend),
            (std::vector<std::string>{"mouse_event(MOUSEEVENTF_LEFTUP)",
                                      "keybd_event(16, 42, KEYEVENTF_KEYUP)"}));
}

}  // namespace
}  // namespace zeltrak::input
