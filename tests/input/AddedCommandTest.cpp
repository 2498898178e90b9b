// The commands beyond the designed ones: the middle and side buttons, the wheels, relative
// moves and typed text, through the same stage the window uses. Mouse commands follow
// Cursorcontrol; text is typed whatever it says.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "input/CommandStage.h"
#include "input/recording/RecordingDesktop.h"
#include "tests/input/CommandFixture.h"

namespace zeltrak::input {
namespace {

// Every row that sends this expects no action: NaN has no nearest whole number to press, scroll or
// move by.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One message and the desktop actions it must cause. Rows fill the fields by position, so a new
// field belongs at the end with a default, as cursorControl has; otherwise the values in the rows
// shift to the wrong fields.
struct Case {
  std::string name;
  std::string address;  // upper-cased, as the walker hands it over
  std::vector<float> floats;
  std::vector<std::string> strings;
  // Compared as a whole, so order and number count too; an empty list means that the desktop must
  // stay untouched.
  std::vector<std::string> actions;
  bool cursorControl = true;
};

// GoogleTest finds this by argument type and prints the row's name when a test fails, instead of
// its own dump of the value.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AddedCommandTest : public testing::TestWithParam<Case> {};

// Screen 1920 x 1080, the cursor at (100, 200); an older float 1.0 sits in the first slot.
TEST_P(AddedCommandTest, ActsOnTheDesktop) {
  const Case& c = GetParam();
  osc::ArgumentSlots slots;
  // Left over from an earlier message, with the counts still at zero. A command that read the slot
  // without looking at the count would act on these: NoFloatNothing would scroll one notch, and
  // NoStringNothing would type "old".
  slots.FloatSlots[0] = 1.0f;
  slots.StringSlots[0] = "old";
  osc::MessageCounts counts;
  testing_support::StoreMessage(slots, counts, c.floats, {});
  // Strings go in after the floats, each raising the count, so the first one replaces "old". The
  // rows must not hold more strings than there are slots, since nothing here checks the index.
  for (const std::string& s : c.strings) slots.StringSlots[counts.StringCount++] = s;
  RecordingDesktop desktop;
  desktop.PlaceCursor({100, 200});
  ApplyCommands(c.address, slots, counts, CursorSettings{c.cursorControl, 0, 1, 5}, desktop);
  EXPECT_EQ(testing_support::ActionTexts(desktop), c.actions);
}

// GoogleTest appends this to the test's name, so names must be unique within a suite instance and
// made of letters, digits or underscores.
std::string CaseName(const testing::TestParamInfo<Case>& test) { return test.param.name; }

// The middle button has two forms: a float that is rounded, where 1 or more presses and 0
// releases, and the addresses ending in DOWN and UP that need no argument. One leading slash may
// be there or not, but a second one, or a slash at the end, makes it another address that does
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Buttons, AddedCommandTest,
    testing::Values(
        Case{"MiddlePresses", "/CURSOR/MIDDLE", {1.0f}, {}, {"mouse_event(MOUSEEVENTF_MIDDLEDOWN)"}},
        // Rounded halves to even: 0.5 is 0, 1.5 is 2.
        Case{"MiddleHalfReleases", "CURSOR/MIDDLE", {0.5f}, {}, {"mouse_event(MOUSEEVENTF_MIDDLEUP)"}},
        Case{"MiddleOneAndAHalfPresses", "/CURSOR/MIDDLE", {1.5f}, {}, {"mouse_event(MOUSEEVENTF_MIDDLEDOWN)"}},
        Case{"MiddleNaNNothing", "/CURSOR/MIDDLE", {kNaN}, {}, {}},
        Case{"MiddleDown", "/CURSOR/MIDDLE/DOWN", {}, {}, {"mouse_event(MOUSEEVENTF_MIDDLEDOWN)"}},
        Case{"MiddleUp", "CURSOR/MIDDLE/UP", {}, {}, {"mouse_event(MOUSEEVENTF_MIDDLEUP)"}},
        Case{"BackDown", "/CURSOR/BACK/DOWN", {}, {}, {"mouse_event(MOUSEEVENTF_XDOWN, XBUTTON1)"}},
        Case{"BackUp", "/CURSOR/BACK/UP", {}, {}, {"mouse_event(MOUSEEVENTF_XUP, XBUTTON1)"}},
        Case{"ForwardDown", "/CURSOR/FORWARD/DOWN", {}, {}, {"mouse_event(MOUSEEVENTF_XDOWN, XBUTTON2)"}},
        Case{"ForwardUp", "CURSOR/FORWARD/UP", {}, {}, {"mouse_event(MOUSEEVENTF_XUP, XBUTTON2)"}},
        Case{"ButtonWithoutCursorControl", "/CURSOR/MIDDLE/DOWN", {}, {}, {}, false},
        Case{"LongerAddressIsNotIt", "/CURSOR/MIDDLE/DOWN/", {}, {}, {}},
        Case{"DoubleSlashIsNotIt", "//CURSOR/BACK/DOWN", {}, {}, {}}),
    CaseName);

// A notch is 120 wheel units, and the float is multiplied before it becomes a whole number, so
// parts of a notch survive: -1/3 gives -40. 0.001 gives 0.12, which comes to 0, and then no event
// is sent at all. 1e30 stops at 12000, that is 100 notches, before a conversion to int could
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Wheels, AddedCommandTest,
    testing::Values(
        Case{"OneNotchUp", "/CURSOR/WHEEL", {1.0f}, {}, {"mouse_event(MOUSEEVENTF_WHEEL, 120)"}},
        Case{"OneNotchDown", "CURSOR/WHEEL", {-1.0f}, {}, {"mouse_event(MOUSEEVENTF_WHEEL, -120)"}},
        Case{"HalfANotchKept", "/CURSOR/WHEEL", {0.5f}, {}, {"mouse_event(MOUSEEVENTF_WHEEL, 60)"}},
        Case{"RightTwoNotches", "/CURSOR/HWHEEL", {2.0f}, {}, {"mouse_event(MOUSEEVENTF_HWHEEL, 240)"}},
        Case{"LeftAThird", "/CURSOR/HWHEEL", {-1.0f / 3}, {}, {"mouse_event(MOUSEEVENTF_HWHEEL, -40)"}},
        Case{"HugeIsBounded", "/CURSOR/WHEEL", {1e30f}, {}, {"mouse_event(MOUSEEVENTF_WHEEL, 12000)"}},
        Case{"TooSmallToScroll", "/CURSOR/WHEEL", {0.001f}, {}, {}},
        Case{"NaNNothing", "/CURSOR/WHEEL", {kNaN}, {}, {}},
        // An older float in the slot does not scroll again.
        Case{"NoFloatNothing", "/CURSOR/WHEEL", {}, {}, {}},
        Case{"WheelWithoutCursorControl", "/CURSOR/WHEEL", {1.0f}, {}, {}, false}),
    CaseName);

// Offsets are added to the start at (100, 200). Halves go to the even number: 2.5 becomes 2 and
// 3.5 becomes 4, giving (102, 204). In FarOff each offset is held to one thousand million either
// way, so 100 - 1000000000 is -999999900 and the sum still fits in 32 bits. Both floats must be
// present and be numbers; otherwise neither axis moves.
INSTANTIATE_TEST_SUITE_P(
    Moves, AddedCommandTest,
    testing::Values(
        Case{"ByPixels", "/CURSOR/MOVE", {10.0f, -5.0f}, {}, {"SetCursorPos(110, 195)"}},
        Case{"Rounded", "CURSOR/MOVE", {2.5f, 3.5f}, {}, {"SetCursorPos(102, 204)"}},
        // The desktop keeps it on the screen.
        Case{"FarOff", "/CURSOR/MOVE", {-1e30f, 3e9f}, {}, {"SetCursorPos(-999999900, 1000000200)"}},
        Case{"OneFloatNothing", "/CURSOR/MOVE", {10.0f}, {}, {}},
        Case{"NaNNothing", "/CURSOR/MOVE", {kNaN, 1.0f}, {}, {}},
        Case{"MoveWithoutCursorControl", "/CURSOR/MOVE", {1.0f, 1.0f}, {}, {}, false}),
    CaseName);

// The string is read as UTF-8 and yields one action for each code point, not for each byte: C3 BC
// is the single U+00FC. U+1F600 is also one action here, not a pair of surrogates. Bytes that form
// no valid character type nothing. The first row turns cursorControl off and still expects its
// text, as typing does not depend on that setting.
INSTANTIATE_TEST_SUITE_P(
    Text, AddedCommandTest,
    testing::Values(
        Case{"Typed",
             "/KEY/TEXT",
             {},
             {"G\xC3\xBC\xE2\x82\xAC!"},
             {"SendInput(KEYEVENTF_UNICODE, U+0047)", "SendInput(KEYEVENTF_UNICODE, U+00FC)",
              "SendInput(KEYEVENTF_UNICODE, U+20AC)", "SendInput(KEYEVENTF_UNICODE, U+0021)"},
             false},
        Case{"BeyondTheBasicPlane",
             "KEY/TEXT",
             {},
             {"\xF0\x9F\x98\x80"},
             {"SendInput(KEYEVENTF_UNICODE, U+1F600)"}},
        Case{"FirstStringOnly", "/KEY/TEXT", {}, {"a", "b"}, {"SendInput(KEYEVENTF_UNICODE, U+0061)"}},
        Case{"NoStringNothing", "/KEY/TEXT", {1.0f}, {}, {}},
        Case{"EmptyNothing", "/KEY/TEXT", {}, {""}, {}},
        Case{"OnlyInvalidNothing", "/KEY/TEXT", {}, {"\xFF\xC0\x80"}, {}},
        Case{"NotAPrefix", "/KEY/TEXTS", {}, {"a"}, {}}),
    CaseName);

}  // namespace
}  // namespace zeltrak::input
