// Keys from commands never reach Zeltrak's own windows: while one is active, presses and typed
// text stop at the guard, releases and pointer calls go on, and each stretch of drops is
// reported once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/OwnWindowKeyGuard.h"
#include "input/recording/RecordingDesktop.h"

namespace zeltrak::input {
namespace {

std::vector<std::string> Texts(const RecordingDesktop& desktop) {
  std::vector<std::string> texts;
  for (const DesktopCall& call : desktop.Actions()) texts.push_back(call.ToString());
  return texts;
}

// One call the commands make, then whether the own window was active.
struct Step {
  bool ownActive;
  char what;  // 'd' key down, 'u' key up, 't' text, 'm' move, 'b' button down
};

struct GuardCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> reached;
  int notes;
};

class OwnWindowKeyGuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(OwnWindowKeyGuardTest, KeepsPressesAndTextFromOwnWindowsOnly) {
  RecordingDesktop desktop;
  bool ownActive = false;
  int notes = 0;
  OwnWindowKeyGuard guard(desktop, [&] { return ownActive; }, [&] { ++notes; });
  for (const Step& step : GetParam().steps) {
    ownActive = step.ownActive;
    switch (step.what) {
      case 'd': guard.KeybdEvent(32, 57, KeyAction::Down); break;
      case 'u': guard.KeybdEvent(32, 57, KeyAction::Up); break;
      case 't': guard.TypeText(U"x"); break;
      case 'm': guard.SetCursorPos(5, 6); break;
      case 'b': guard.MouseEvent(MouseAction::LeftDown); break;
      default: FAIL() << "no such step";
    }
  }
  EXPECT_EQ(Texts(desktop), GetParam().reached);
  EXPECT_EQ(notes, GetParam().notes);
}

const std::string kDown = "keybd_event(32, 57, 0)";
const std::string kUp = "keybd_event(32, 57, KEYEVENTF_KEYUP)";

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnWindowKeyGuardTest,
    testing::Values(
        GuardCase{"ElsewhereAllPass", {{false, 'd'}, {false, 'u'}}, {kDown, kUp}, 0},
        GuardCase{"OwnWindowPressDroppedReleasePasses", {{true, 'd'}, {true, 'u'}}, {kUp}, 1},
        GuardCase{"PressedElsewhereReleasedInOwnWindow", {{false, 'd'}, {true, 'u'}}, {kDown, kUp},
                  0},
        GuardCase{"TextDroppedInOwnWindowOnly", {{true, 't'}, {false, 't'}}, {"SendInput(KEYEVENTF_UNICODE, U+0078)"}, 1},
        GuardCase{"PointerPasses",
                  {{true, 'm'}, {true, 'b'}},
                  {"SetCursorPos(5, 6)", "mouse_event(MOUSEEVENTF_LEFTDOWN)"},
                  0},
        // A note for each stretch of drops, not for each key: a flood adds no lines.
        GuardCase{"OneNotePerStretch",
                  {{true, 'd'}, {true, 'd'}, {true, 't'}, {false, 'd'}, {true, 'd'}},
                  {kDown},
                  2}),
    [](const testing::TestParamInfo<GuardCase>& param) { return param.param.name; });

}  // namespace
}  // namespace zeltrak::input
