/*
 * Feeds upper-cased addresses and prepared argument slots to ApplyCursorCommand and compares what
 * a recording desktop noted with the expected call texts. The slots outlive a message while the
 * counts start again with each one, so a case can plant values from an earlier message and show
 * which commands still use them. Actions are compared as text; cursor reads are absent from those
 * texts and are counted by a test of their own. The last tests change the surroundings instead of
 * the arguments: control switched off, a cursor read that fails, and a screen that changes size
 * between messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/CursorCommand.h"
#include "input/recording/RecordingDesktop.h"
#include "tests/input/CommandFixture.h"

namespace zeltrak::input {
namespace {

using testing_support::ActionTexts;
using testing_support::StoreMessage;

// A source number that selects no argument: the coordinate then stays at the cursor position, and
// the button gets no event.
constexpr int kNone = -1;
// Float sources are numbered from 0, so the number is also the index into FloatSlots.
constexpr int kFloat1 = 0, kFloat2 = 1, kFloat3 = 2;
// Integer sources start at 5: source 5 is IntSlots[0] and source 6 is IntSlots[1].
constexpr int kInt1 = 5, kInt2 = 6;

// None of NaN, the infinities and 2^63 has a signed 64-bit value, so they exercise the path where
// a float gives no number at all.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const float kTwoTo63 = 9223372036854775808.0f;
// Floats of this size are 2^39 apart, so this is 2^63 - 2^39. It still fits a signed 64-bit
// integer, and as a multiple of 2^39 it has 32 zero bits at the low end.
const float kBelowTwoTo63 = 9223371487098961920.0f;  // the float just below 2^63

// A value left in a float slot by a message before the one under test; it is not part of that
// message's count.
struct EarlierFloat {
  int slot;
  float value;
};

// The trailing members have defaults, so a case names sources or earlier floats only when it
// departs from the usual choice: x from float 1, y from float 2, left button from integer 1.
struct Case {
  std::string name;
  std::string address;  // as the walker hands it over: already upper-cased
  std::vector<float> floats;
  std::vector<std::int32_t> ints;
  std::vector<std::string> expected;
  int sourceX = kFloat1;
  int sourceY = kFloat2;
  int sourceLeft = kInt1;
  std::vector<EarlierFloat> earlier = {};
};

// Screen 1920 x 1080, cursor at (100, 200) when the message arrives.
class CursorCommandTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    desktop_.SetScreenSize(1920, 1080);
    desktop_.PlaceCursor({100, 200});
  }

  // The earlier floats must go in first: StoreMessage overwrites only the slots the new message
  // fills and restarts the counts. With 0.2 planted in slot 1 and a message of just {0.5}, slot 1
  // still holds 0.2 while FloatCount is 1.
  void Apply(const Case& c) {
    for (const EarlierFloat& e : c.earlier) slots_.FloatSlots[e.slot] = e.value;
    StoreMessage(slots_, counts_, c.floats, c.ints);
    const CursorSettings settings{true, c.sourceX, c.sourceY, c.sourceLeft};
    ApplyCursorCommand(c.address, slots_, counts_, settings, desktop_);
  }

  osc::ArgumentSlots slots_;
  osc::MessageCounts counts_;
  RecordingDesktop desktop_;
};

TEST_P(CursorCommandTest, MakesTheseDesktopCalls) {
  const Case& c = GetParam();
  Apply(c);
  EXPECT_EQ(ActionTexts(desktop_), c.expected);
  // Where the position is read at all, it is the one the message found: no action before it.
  bool acted = false;
  // Goes through all calls, not just the actions, because a read after a move would return the new
  // position. The flag is updated after the check, so a call is judged only by those before it.
  for (const DesktopCall& call : desktop_.Calls()) {
    EXPECT_FALSE(acted && call.kind == DesktopCall::Kind::kReadCursorPos) << call.ToString();
    acted = acted || call.IsAction();
  }
}

const char* const kLeftDown = "mouse_event(MOUSEEVENTF_LEFTDOWN)";
const char* const kLeftUp = "mouse_event(MOUSEEVENTF_LEFTUP)";
const char* const kRightDown = "mouse_event(MOUSEEVENTF_RIGHTDOWN)";
const char* const kRightUp = "mouse_event(MOUSEEVENTF_RIGHTUP)";

// GoogleTest builds the test name from this, so names must be unique within a suite and hold only
// letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<Case>& test) { return test.param.name; }

INSTANTIATE_TEST_SUITE_P(
    GeneralCommand, CursorCommandTest,
    testing::Values(
        Case{"HalfHalf", "/CURSOR", {0.5f, 0.5f}, {}, {"SetCursorPos(960, 540)"}},
        Case{"WithoutSlash", "CURSOR", {0.5f, 0.5f}, {}, {"SetCursorPos(960, 540)"}},
        Case{
            "IntOnePresses", "/CURSOR", {0.25f, 0.75f}, {1}, {"SetCursorPos(480, 810)", kLeftDown}},
        Case{
            "IntZeroReleases", "/CURSOR", {0.25f, 0.75f}, {0}, {"SetCursorPos(480, 810)", kLeftUp}},
        Case{"IntMinusOneMovesOnly", "/CURSOR", {0.25f, 0.75f}, {-1}, {"SetCursorPos(480, 810)"}},
        Case{
            "IntTwoPresses", "/CURSOR", {0.25f, 0.75f}, {2}, {"SetCursorPos(480, 810)", kLeftDown}},
        Case{"OlderSecondFloat",
             "/CURSOR",
             {0.5f},
             {},
             {"SetCursorPos(960, 216)"},
             kFloat1,
             kFloat2,
             kInt1,
             {{1, 0.2f}}},
        Case{"NoArgumentsStays", "/CURSOR", {}, {}, {"SetCursorPos(100, 200)"}},
        Case{"IntsOnlyKeepFloatCoordinates",
             "/CURSOR",
             {},
             {1},
             {"SetCursorPos(100, 200)", kLeftDown},
             kFloat1,
             kFloat2,
             kInt1,
             {{0, 0.5f}, {1, 0.5f}}},
        // Halves round to the even neighbour.
        Case{"XHalfDown", "/CURSOR", {0.01171875f, 0.5f}, {}, {"SetCursorPos(22, 540)"}},
        Case{"XHalfUp", "/CURSOR", {0.00390625f, 0.5f}, {}, {"SetCursorPos(8, 540)"}},
        Case{"YHalfUp", "/CURSOR", {0.5f, 0.0625f}, {}, {"SetCursorPos(960, 68)"}},
        Case{"YHalfDown", "/CURSOR", {0.5f, 0.1875f}, {}, {"SetCursorPos(960, 202)"}},
        Case{"OffScreenPassedOn", "/CURSOR", {2.0f, -1.0f}, {}, {"SetCursorPos(3840, -1080)"}},
        // Left button from a float: the value itself, and it must be in this message.
        Case{"FloatHalfReleases",
             "/CURSOR",
             {0.5f},
             {},
             {"SetCursorPos(100, 200)", kLeftUp},
             kNone,
             kNone,
             kFloat1},
        Case{"FloatPointSevenPresses",
             "/CURSOR",
             {0.7f},
             {},
             {"SetCursorPos(100, 200)", kLeftDown},
             kNone,
             kNone,
             kFloat1},
        Case{"FloatMinusHalfReleases",
             "/CURSOR",
             {-0.5f},
             {},
             {"SetCursorPos(100, 200)", kLeftUp},
             kNone,
             kNone,
             kFloat1},
        Case{"FloatMinusPointSevenNothing",
             "/CURSOR",
             {-0.7f},
             {},
             {"SetCursorPos(100, 200)"},
             kNone,
             kNone,
             kFloat1},
        Case{"ButtonFloatNotInMessage",
             "/CURSOR",
             {0.5f, 0.5f},
             {},
             {"SetCursorPos(100, 200)"},
             kNone,
             kNone,
             kFloat3,
             {{2, 1.0f}}},
        Case{"ButtonIntNotInMessage",
             "/CURSOR",
             {},
             {1},
             {"SetCursorPos(100, 200)"},
             kNone,
             kNone,
             kInt2},
        Case{"ButtonNoneSelected",
             "/CURSOR",
             {1.0f},
             {1},
             {"SetCursorPos(100, 200)"},
             kNone,
             kNone,
             kNone},
        // Integer coordinates: pixels, unscaled and unclamped, only if present.
        Case{"XFromMissingInt2",
             "/CURSOR",
             {0.5f, 0.5f},
             {7},
             {"SetCursorPos(100, 540)"},
             kInt2,
             kFloat2,
             kNone},
        Case{"XFromInt2",
             "/CURSOR",
             {0.5f, 0.5f},
             {100, 5000},
             {"SetCursorPos(5000, 540)"},
             kInt2,
             kFloat2,
             kNone},
        Case{"YFromInt1", "/CURSOR", {}, {-7}, {"SetCursorPos(100, -7)"}, kNone, kInt1, kNone},
        Case{"SourceOutOfList", "/CURSOR", {0.5f}, {3}, {"SetCursorPos(100, 200)"}, 10, 11, 12},
        // Floats with no conversion: the coordinate keeps the position read, no button event.
        Case{"NaNX", "/CURSOR", {kNaN, 0.5f}, {}, {"SetCursorPos(100, 540)"}},
        Case{"InfY", "/CURSOR", {0.5f, -kInf}, {}, {"SetCursorPos(960, 200)"}},
        Case{"HugeX", "/CURSOR", {1e16f, 0.5f}, {}, {"SetCursorPos(100, 540)"}},
        Case{"NaNButton", "/CURSOR", {kNaN}, {}, {"SetCursorPos(100, 200)"}, kNone, kNone, kFloat1},
        Case{"TwoTo63Button",
             "/CURSOR",
             {kTwoTo63},
             {},
             {"SetCursorPos(100, 200)"},
             kNone,
             kNone,
             kFloat1},
        Case{"MinusTwoTo63Button",
             "/CURSOR",
             {-kTwoTo63},
             {},
             {"SetCursorPos(100, 200)"},
             kNone,
             kNone,
             kFloat1},
        // Just below 2^63 converts; its low 32 bits are all zero.
        Case{"BelowTwoTo63Button",
             "/CURSOR",
             {kBelowTwoTo63},
             {},
             {"SetCursorPos(100, 200)", kLeftUp},
             kNone,
             kNone,
             kFloat1}),
    CaseName);

// These ignore the chosen sources and the counts: an integer of 1 alone leaves float slot 0 at
// zero, so "/CURSOR/LEFT" releases. A negative value releases here, where the general command
// would do nothing: -3 gives a right-button release. The "/DOWN" and "/UP" forms take no value, so
// "/CURSOR/LEFT/UP" releases even with 1.0. Coordinates are not clamped, and only the low 32 bits
// are passed on: 3000000 * 1920 = 5760000000, less 2^32 = 4294967296, leaves 1465032704.
INSTANTIATE_TEST_SUITE_P(
    FixedCommands, CursorCommandTest,
    testing::Values(
        Case{"X", "/CURSOR/X", {0.5f}, {}, {"SetCursorPos(960, 200)"}},
        Case{"XWithoutSlash", "CURSOR/X", {0.25f}, {}, {"SetCursorPos(480, 200)"}},
        Case{"XOnePastLastPixel", "/CURSOR/X", {1.0f}, {}, {"SetCursorPos(1920, 200)"}},
        Case{"XLow32Bits", "/CURSOR/X", {3000000.0f}, {}, {"SetCursorPos(1465032704, 200)"}},
        Case{"Y", "/CURSOR/Y", {0.5f}, {}, {"SetCursorPos(100, 540)"}},
        Case{"YWithoutSlash", "CURSOR/Y", {0.0625f}, {}, {"SetCursorPos(100, 68)"}},
        // The fixed commands use the first float slot whatever the message carried.
        Case{"XFromOlderSlot",
             "/CURSOR/X",
             {},
             {7},
             {"SetCursorPos(480, 200)"},
             kFloat1,
             kFloat2,
             kInt1,
             {{0, 0.25f}}},
        Case{"XIgnoresSources",
             "/CURSOR/X",
             {0.5f, 0.9f},
             {1},
             {"SetCursorPos(960, 200)"},
             kInt2,
             kInt2,
             kFloat2},
        Case{"LeftFromIntOnlyReleases", "/CURSOR/LEFT", {}, {1}, {kLeftUp}},
        Case{"LeftPresses", "/CURSOR/LEFT", {0.7f}, {}, {kLeftDown}},
        Case{"LeftHalfReleases", "CURSOR/LEFT", {0.5f}, {}, {kLeftUp}},
        Case{"LeftDown", "/CURSOR/LEFT/DOWN", {}, {}, {kLeftDown}},
        Case{"LeftDownWithoutSlash", "CURSOR/LEFT/DOWN", {}, {}, {kLeftDown}},
        Case{"LeftUp", "/CURSOR/LEFT/UP", {1.0f}, {}, {kLeftUp}},
        Case{"RightMinusThreeReleases", "/CURSOR/RIGHT", {-3.0f}, {}, {kRightUp}},
        Case{"RightTwoPresses", "CURSOR/RIGHT", {2.0f}, {}, {kRightDown}},
        Case{"RightDown", "/CURSOR/RIGHT/DOWN", {}, {}, {kRightDown}},
        Case{"RightUp", "CURSOR/RIGHT/UP", {}, {}, {kRightUp}},
        // No conversion: the fixed command does nothing.
        Case{"XNaN", "/CURSOR/X", {kNaN}, {}, {}}, Case{"YInf", "/CURSOR/Y", {kInf}, {}, {}},
        Case{"XTooLarge", "/CURSOR/X", {1e16f}, {}, {}},
        Case{"LeftNaN", "/CURSOR/LEFT", {kNaN}, {}, {}},
        Case{"RightTwoTo63", "/CURSOR/RIGHT", {kTwoTo63}, {}, {}}),
    CaseName);

// An address must match in full and in upper case; the one freedom is a single leading slash. A
// near miss such as a trailing blank or a second slash must cause no action, rather than fall back
// to the shorter command it begins with.
INSTANTIATE_TEST_SUITE_P(OtherAddresses, CursorCommandTest,
                         testing::Values(Case{"TrailingSlash", "/CURSOR/X/", {0.5f}, {}, {}},
                                         Case{"TrailingBlank", "/CURSOR ", {0.5f, 0.5f}, {}, {}},
                                         Case{"LowerCase", "/cursor/left/down", {}, {}, {}},
                                         Case{"DoubleSlash", "//CURSOR", {0.5f, 0.5f}, {}, {}},
                                         Case{"Prefix", "/CURSOR/LEFT/DOWNX", {}, {}, {}},
                                         Case{"KeyCommand", "/KEY/DOWN/65", {}, {}, {}},
                                         Case{"Empty", "", {}, {}, {}}),
                         CaseName);

// The sources have no defaults here, because whether a read is needed depends on them; the left
// button's source is fixed in the test body.
struct ReadCase {
  std::string name;
  std::string address;
  std::vector<float> floats;
  std::vector<std::int32_t> ints;
  int sourceX;
  int sourceY;
  int expectedReads;
};

// A cursor read is an X round trip with no effect of its own: it happens only where the
// command takes a coordinate from it, and at most once per message.
class CursorReadTest : public testing::TestWithParam<ReadCase> {};

// The position itself does not matter, so the cursor is not placed. A read changes nothing on the
// desktop and would go unnoticed in the action texts, so it is counted from the full call list.
TEST_P(CursorReadTest, ReadsTheCursorOnlyWhereACoordinateComesFromIt) {
  const ReadCase& c = GetParam();
  osc::ArgumentSlots slots;
  osc::MessageCounts counts;
  RecordingDesktop desktop;
  StoreMessage(slots, counts, c.floats, c.ints);
  ApplyCursorCommand(c.address, slots, counts, CursorSettings{true, c.sourceX, c.sourceY, kInt1},
                     desktop);
  int reads = 0;
  for (const DesktopCall& call : desktop.Calls()) {
    if (call.kind == DesktopCall::Kind::kReadCursorPos) ++reads;
  }
  EXPECT_EQ(reads, c.expectedReads);
}

std::string ReadCaseName(const testing::TestParamInfo<ReadCase>& test) { return test.param.name; }

// The count depends on the order of the steps. "/CURSOR/X" with NaN gives 0, so the float must be
// converted before the cursor is read. For "/CURSOR" with NaN and infinity both axes fall back,
// yet the count is 1, so one reading has to serve both.
INSTANTIATE_TEST_SUITE_P(
    Addresses, CursorReadTest,
    testing::Values(
        // No cursor command: nothing to read.
        ReadCase{"KeyCommand", "/KEY/DOWN/65", {0.5f}, {}, kFloat1, kFloat2, 0},
        ReadCase{"OtherAddress", "/FADER/1", {0.5f, 0.5f}, {1}, kFloat1, kFloat2, 0},
        ReadCase{"TrailingSlash", "/CURSOR/X/", {0.5f}, {}, kFloat1, kFloat2, 0},
        ReadCase{"Empty", "", {}, {}, kFloat1, kFloat2, 0},
        // Buttons act wherever the cursor is; they need no position.
        ReadCase{"LeftDown", "/CURSOR/LEFT/DOWN", {}, {}, kFloat1, kFloat2, 0},
        ReadCase{"Left", "/CURSOR/LEFT", {1.0f}, {}, kFloat1, kFloat2, 0},
        ReadCase{"RightUp", "CURSOR/RIGHT/UP", {}, {}, kFloat1, kFloat2, 0},
        // One axis keeps the other where the cursor is.
        ReadCase{"X", "/CURSOR/X", {0.5f}, {}, kFloat1, kFloat2, 1},
        ReadCase{"Y", "CURSOR/Y", {0.5f}, {}, kFloat1, kFloat2, 1},
        ReadCase{"XWithoutConversion", "/CURSOR/X", {kNaN}, {}, kFloat1, kFloat2, 0},
        // The general command reads only when a coordinate falls back to the position.
        ReadCase{"BothFromFloats", "/CURSOR", {0.5f, 0.5f}, {}, kFloat1, kFloat2, 0},
        ReadCase{"BothFromInts", "/CURSOR", {}, {10, 20}, kInt1, kInt2, 0},
        ReadCase{"NoArguments", "/CURSOR", {}, {}, kFloat1, kFloat2, 1},
        ReadCase{"XUnselected", "/CURSOR", {0.5f, 0.5f}, {}, kNone, kFloat2, 1},
        ReadCase{"YIntMissing", "/CURSOR", {0.5f}, {1}, kFloat1, kInt2, 1},
        ReadCase{"BothFallBackReadOnce", "/CURSOR", {kNaN, kInf}, {}, kFloat1, kFloat2, 1}),
    ReadCaseName);

class CursorCommandSettingsTest : public testing::Test {
 protected:
  osc::ArgumentSlots slots_;
  osc::MessageCounts counts_;
  RecordingDesktop desktop_;
};

// Checks Calls() and not the actions, so even a cursor read made before looking at cursorControl
// would fail the test. The message would otherwise move the cursor and press the button.
TEST_F(CursorCommandSettingsTest, UntickedCursorControlTouchesNothing) {
  StoreMessage(slots_, counts_, {0.5f, 0.5f}, {1});
  CursorSettings settings;
  settings.cursorControl = false;
  for (const char* address : {"/CURSOR", "/CURSOR/X", "/CURSOR/LEFT/DOWN", "/CURSOR/RIGHT/UP"}) {
    ApplyCursorCommand(address, slots_, counts_, settings, desktop_);
  }
  EXPECT_TRUE(desktop_.Calls().empty());
}

// A failed read whose point holds whatever the system left there.
class FailingReadDesktop : public RecordingDesktop {
 public:
  // The base call puts the read in the record and its result is dropped. The returned point is
  // deliberately not zero: code that used it without looking at the success flag would send 300 or
  // 400 and be caught.
  CursorReading ReadCursorPos() override {
    RecordingDesktop::ReadCursorPos();
    return {false, {300, 400}, 5, "Zugriff verweigert"};
  }
};

// After a failed read the axis that would have been kept becomes 0: X gives (960, 0) and Y gives
// (0, 540). Storing an empty message then resets the counts, so "/CURSOR" takes neither coordinate
// from the 0.5 still in slot 0 and moves to (0, 0).
TEST(CursorCommandReadFailureTest, FailedCursorReadCountsAsTopLeft) {
  osc::ArgumentSlots slots;
  osc::MessageCounts counts;
  FailingReadDesktop desktop;
  desktop.PlaceCursor({300, 400});
  const CursorSettings settings{true, kFloat1, kFloat2, kInt1};

  StoreMessage(slots, counts, {0.5f}, {});
  ApplyCursorCommand("/CURSOR/X", slots, counts, settings, desktop);
  ApplyCursorCommand("/CURSOR/Y", slots, counts, settings, desktop);
  StoreMessage(slots, counts, {}, {});
  ApplyCursorCommand("/CURSOR", slots, counts, settings, desktop);

  EXPECT_EQ(ActionTexts(desktop),
            (std::vector<std::string>{"SetCursorPos(960, 0)", "SetCursorPos(0, 540)",
                                      "SetCursorPos(0, 0)"}));
}

// The same 0.5 and 0.5 must land on (960, 540) and then, at 800 x 600, on (400, 300); a screen
// size cached from the first message would repeat the first position.
TEST_F(CursorCommandSettingsTest, ReadsScreenSizeAnewForEachMessage) {
  const CursorSettings settings{true, kFloat1, kFloat2, kNone};
  StoreMessage(slots_, counts_, {0.5f, 0.5f}, {});
  ApplyCursorCommand("/CURSOR", slots_, counts_, settings, desktop_);
  desktop_.SetScreenSize(800, 600);
  ApplyCursorCommand("/CURSOR", slots_, counts_, settings, desktop_);
  EXPECT_EQ(ActionTexts(desktop_),
            (std::vector<std::string>{"SetCursorPos(960, 540)", "SetCursorPos(400, 300)"}));
}

}  // namespace
}  // namespace zeltrak::input
