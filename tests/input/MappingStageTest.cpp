// The mapping stage on the recording desktop, fed real datagrams through the walker so the
// addresses arrive upper-cased and the type tags as read.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "input/AddressFilter.h"
#include "input/AddressPattern.h"
#include "input/MappingStage.h"
#include "input/recording/RecordingDesktop.h"
#include "osc/DatagramStream.h"
#include "osc/DatagramWalker.h"

// The cases name only the fields they set; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zeltrak::input {
namespace {

using A = MappingAction;

// One message: its address as sent, its type tags without the comma, the numbers for its 'f'
// and 'i' tags and the strings for its 's' tags, in order.
struct Msg {
  std::string address;
  std::string tags;
  // An 'f' entry is narrowed to float and an 'i' entry to a 32-bit integer when encoded. T and F
  // tags take nothing from this list, since their value is the tag itself.
  std::vector<double> numbers;
  std::vector<std::string> strings;
};

// Appends the text, at least one zero byte, then more zeros until the buffer is a multiple of four
// long. The loop tests after pushing, so "/tap" (4 characters) takes 8 bytes and an empty text
// takes 4. Padding is measured on the whole buffer, which works because each earlier piece also
// ended on a multiple of four.
void AppendPadded(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
  do out.push_back(0);
  while (out.size() % 4 != 0);
}

// Highest byte first, the order OSC uses on the wire: 1.0f has the bits 0x3F800000 and goes out as
// 3F 80 00 00.
void AppendWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

// Builds the datagram in OSC order: address, comma and tags, then the arguments. Tags other than
// f, i and s add no bytes. A message with fewer numbers or strings than its tags ask for makes
// at() throw, so a badly written case fails instead of sending garbage.
std::vector<std::uint8_t> Encode(const Msg& msg) {
  std::vector<std::uint8_t> out;
  AppendPadded(out, msg.address);
  AppendPadded(out, "," + msg.tags);
  // Numbers and strings are counted apart because they sit in separate lists. For "fsiT" the f
  // takes numbers[0], the s takes strings[0], the i takes numbers[1] and the T takes neither.
  std::size_t number = 0;
  std::size_t text = 0;
  for (const char tag : msg.tags) {
    if (tag == 'f') {
      const auto value = static_cast<float>(msg.numbers.at(number++));
      std::uint32_t bits = 0;
      // Copies the float's bits unchanged; a cast to an integer would convert the value instead.
      std::memcpy(&bits, &value, sizeof bits);
      AppendWord(out, bits);
    } else if (tag == 'i') {
      // Goes through the signed type first: converting a negative double straight to unsigned is
      // undefined, while -3 as int32 becomes 0xFFFFFFFD as it should.
      AppendWord(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(msg.numbers.at(number++))));
    } else if (tag == 's') {
      AppendPadded(out, msg.strings.at(text++));
    }
  }
  return out;
}

// Stands in for the monitor the walker writes to: it reports itself off and drops any line.
struct QuietSink {
  bool MonitorOn() { return false; }
  void WriteLine(std::string_view) {}
};

// Hands each message to the stage as the window does, keeping what it says acted.
class StageRun {
 public:
  // The starting place shows up in the expected calls: an axis without a value stays at x 100 or y
  // 200, and relative moves count from there.
  StageRun() { desktop.PlaceCursor({100, 200}); }

  // The desktop is passed along because replacing a list also releases what the old one still
  // holds, and those releases must be recorded.
  void Load(const std::vector<MappingDefinition>& mappings) {
    stage.SetMappings(mappings, desktop);
  }

  // Runs the message through encoding and the walker, which calls back HandleMessage on this
  // object. The byte vector has to live until Walk returns, because the stream is built on its
  // pointer. Walker and slots persist between messages.
  void Send(const Msg& msg) {
    const std::vector<std::uint8_t> bytes = Encode(msg);
    osc::DatagramStream stream(bytes.data(), bytes.size());
    QuietSink sink;
    walker_.Walk(stream, osc::Sender{"127.0.0.1", 9000}, slots_, sink, *this);
  }

  // Adds one entry for each handled message, nullopt included, so acted[i] belongs to the i-th
  // message. The settings are read anew each time, which lets a test change them between two
  // sends.
  void HandleMessage(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                     const osc::MessageCounts& counts) {
    acted.push_back(stage.Apply(upperAddress, slots, counts, settings, desktop));
  }

  // The recorded calls as text, in order, since the last ClearCalls. Cursor reads are not among
  // them; a test that counts those goes through desktop.Calls().
  std::vector<std::string> Actions() const {
    std::vector<std::string> texts;
    for (const DesktopCall& call : desktop.Actions()) texts.push_back(call.ToString());
    return texts;
  }

  RecordingDesktop desktop;
  MappingStage stage;
  CursorSettings settings{true, 0, 1, 5};
  std::vector<std::optional<std::size_t>> acted;

 private:
  osc::DatagramWalker walker_;
  osc::ArgumentSlots slots_;
};

struct Case {
  std::string name;
  std::vector<MappingDefinition> mappings;
  std::vector<Msg> messages;
  std::vector<std::string> actions;
};

// GoogleTest finds this by argument-dependent lookup and prints the name when a case fails;
// without it the parameter would show as a dump of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MappingStageCase : public testing::TestWithParam<Case> {};

// Each case gets its own StageRun, so held buttons, carried fractions and wheel positions pass
// from message to message within a case but not into the next one. The full list is compared, so a
// surplus call or a wrong order fails as well.
TEST_P(MappingStageCase, DrivesTheDesktop) {
  StageRun run;
  run.Load(GetParam().mappings);
  for (const Msg& msg : GetParam().messages) run.Send(msg);
  EXPECT_EQ(run.Actions(), GetParam().actions);
}

// Becomes part of the test's name, so case names must be unique within a suite instantiation and
// use only letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<Case>& test) { return test.param.name; }

const std::string kDown = "mouse_event(MOUSEEVENTF_LEFTDOWN)";
const std::string kUp = "mouse_event(MOUSEEVENTF_LEFTUP)";

// Numbers for 22 f tags, used with a T behind them. Argument 22 has no slot and counts as missing,
// so x stays 100; argument 21 is 0.5 and gives y 540; argument 23 is the T, which still reads as 1
// and presses.
std::vector<double> TwentyOneThenHalf() {
  std::vector<double> numbers(22, 0.0);
  numbers[20] = 0.5;  // the 21st float, the last that has a slot
  numbers[21] = 0.9;  // the 22nd, which has none
  return numbers;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, MappingStageCase,
    testing::Values(
        Case{"ExactIgnoresLetterCase",
             {{.address = "/3/xy", .action = A::kCursor, .x = 1, .y = 2}},
             {{"/3/xy", "ff", {0.25, 0.75}}, {"/3/XY", "ff", {0.5, 0.5}}},
             {"SetCursorPos(480, 810)", "SetCursorPos(960, 540)"}},
        Case{"StarStaysWithinOnePart",
             {{.address = "/*/accel", .action = A::kButton}},
             {{"/a/b/accel", "f", {1}},
              {"/zigsim-4f2a/accel", "f", {1}},
              {"//accel", "f", {0}},
              {"/x/accelx", "f", {1}}},
             {kDown, kUp}},
        Case{"StarInsideAPart",
             {{.address = "/2/push*x", .action = A::kButton}},
             {{"/2/pushx", "f", {1}}, {"/2/push1/x", "f", {0}}, {"/2/push12x", "f", {0}}},
             {kDown, kUp}},
        Case{"QuestionMarkIsOneCharacter",
             {{.address = "/2/push?", .action = A::kButton}},
             {{"/2/push", "f", {1}}, {"/2/push12", "f", {1}}, {"/2/push/", "f", {1}},
              {"/2/push7", "f", {1}}},
             {kDown}},
        Case{"EveryPartMustMatch",
             {{.address = "/1/fader1", .action = A::kButton}},
             {{"/1/fader1/z", "f", {1}}, {"/1/fader10", "f", {1}}, {"1/fader1", "f", {1}},
              {"/1/fader", "f", {1}}},
             {}}),
    CaseName);

// T reads as 1 and F as 0. In "fsiT" the string is skipped in the numbering, so x is the integer 0
// and y the T: 1 * 1080 is held to the last row, 1079. With 65 T tags, argument 64 presses the
// middle button and argument 65 does nothing. NaN and infinity count as missing: two NaNs cause no
// call, and an infinite x leaves x at 100 while y moves to 540.
INSTANTIATE_TEST_SUITE_P(
    Values, MappingStageCase,
    testing::Values(
        Case{"BooleansAreOneAndZero",
             {{.address = "/toggle", .action = A::kButton}},
             {{"/toggle", "T", {}}, {"/toggle", "F", {}}},
             {kDown, kUp}},
        Case{"IntegersAreValues",
             {{.address = "/toggle", .action = A::kButton}},
             {{"/toggle", "i", {1}}, {"/toggle", "i", {0}}},
             {kDown, kUp}},
        Case{"NumberedInTagOrderAcrossKinds",
             // s is no value: argument 2 is the integer, 3 the T.
             {{.address = "/mix", .action = A::kCursor, .x = 2, .y = 3}},
             {{"/mix", "fsiT", {0.1, 0}, {"label"}}},
             {"SetCursorPos(0, 1079)"}},
        Case{"PastTheSlotsAValueIsMissing",
             {{.address = "/many", .action = A::kCursor, .x = 22, .y = 21},
              {.address = "/many", .action = A::kButton, .argument = 23}},
             {{"/many", std::string(22, 'f') + "T", TwentyOneThenHalf()}},
             {"SetCursorPos(100, 540)", kDown}},
        Case{"PastTheSixtyFourthAValueIsMissing",
             {{.address = "/flags", .action = A::kButton, .argument = 65},
              {.address = "/flags", .action = A::kButton, .argument = 64,
               .button = MouseButton::Middle}},
             {{"/flags", std::string(kMostMappedArguments + 1, 'T'), {}}},
             {"mouse_event(MOUSEEVENTF_MIDDLEDOWN)"}},
        Case{"NotANumberIsMissing",
             {{.address = "/xy", .action = A::kCursor, .x = 1, .y = 2}},
             {{"/xy", "ff", {std::nan(""), std::nan("")}},
              {"/xy", "ff", {std::numeric_limits<double>::infinity(), 0.5}}},
             {"SetCursorPos(100, 540)"}}),
    CaseName);

// A value becomes (v - lo) / (hi - lo) of the screen, then is kept within it. Inverted, 0.25 gives
// (0.25 - 1) / (0 - 1) = 0.75, thus 1440. With the range -1 to 1, 1.5 gives 1.25 and is held at
// 1919, -3 is held at 0, and 0 lands in the middle at 960. A message with no usable number makes
// no call.
INSTANTIATE_TEST_SUITE_P(
    Cursor, MappingStageCase,
    testing::Values(
        Case{"OneAxisKeepsTheOther",
             {{.address = "/fader", .action = A::kCursor, .y = 1}},
             {{"/fader", "f", {0.5}}},
             {"SetCursorPos(100, 540)"}},
        Case{"InvertedRange",
             {{.address = "/xy", .action = A::kCursor, .x = 1, .y = 2, .rangeLo = 1, .rangeHi = 0}},
             {{"/xy", "ff", {0.25, 1}}},
             {"SetCursorPos(1440, 0)"}},
        Case{"KeptOnTheScreen",
             {{.address = "/acc", .action = A::kCursor, .x = 1, .y = 2, .rangeLo = -1}},
             {{"/acc", "ff", {1.5, -3}}, {"/acc", "ff", {0, 1}}},
             {"SetCursorPos(1919, 0)", "SetCursorPos(960, 1079)"}},
        Case{"NoValueNoMove",
             {{.address = "/xy", .action = A::kCursor, .x = 1, .y = 2}},
             {{"/xy", "s", {}, {"hello"}}},
             {}}),
    CaseName);

// The default scale is 10 pixels per unit. 0.25 gives 2.5: the first message moves 2 and keeps
// 0.5, the second moves 3, hence 102 and 105. The dead zone zeroes small values but takes nothing
// off larger ones, so 0.25 still gives 2.5, and a message that comes to no whole pixel makes no
// call. With smoothing the steps are 5, 7.5 and 3.75: 105, then 112 with 0.5 kept, then 116.
INSTANTIATE_TEST_SUITE_P(
    Move, MappingStageCase,
    testing::Values(
        Case{"ScaledAndFractionsKept",
             {{.address = "/accxyz", .action = A::kMove, .x = 1, .y = 2}},
             {{"/accxyz", "fff", {0.25, -0.5, 0.9}}, {"/accxyz", "fff", {0.25, -0.5, 0.9}}},
             {"SetCursorPos(102, 195)", "SetCursorPos(105, 190)"}},
        Case{"DeadZoneCountsAsZero",
             {{.address = "/gyro", .action = A::kMove, .x = 1, .y = 2, .deadzone = 0.1}},
             {{"/gyro", "ff", {0.05, -0.05}}, {"/gyro", "ff", {0.25, 0.05}}},
             {"SetCursorPos(102, 200)"}},
        Case{"SmoothingSpreadsAJump",
             // s = 0.5 s + 0.5 v: 0.5, 0.75, 0.375 of 10 pixels, fractions carried.
             {{.address = "/gyro", .action = A::kMove, .x = 1, .smoothing = 0.5}},
             {{"/gyro", "f", {1}}, {"/gyro", "f", {1}}, {"/gyro", "f", {0}}},
             {"SetCursorPos(105, 200)", "SetCursorPos(112, 200)", "SetCursorPos(116, 200)"}},
        Case{"IntegersMoveToo",
             {{.address = "/enc", .action = A::kMove, .x = 1, .y = 2, .scale = 1}},
             {{"/enc", "ii", {-3, 4}}},
             {"SetCursorPos(97, 204)"}}),
    CaseName);

// The default threshold is 0.5, and reaching it counts as pressed. Only a change of side acts: 1
// presses, 0.7 does nothing, 0.2 releases, 0 does nothing, 0.5 presses again. A first value below
// the threshold sends no release, as nothing is held. A message without numbers is a whole click,
// but if the mapping names an argument that is absent, nothing happens. With threshold 100 on
// argument 2, 99 is ignored, 127 presses and 3 releases, whatever argument 1 says.
INSTANTIATE_TEST_SUITE_P(
    Button, MappingStageCase,
    testing::Values(
        Case{"EachCrossingOnce",
             {{.address = "/2/push1", .action = A::kButton}},
             {{"/2/push1", "f", {1}},
              {"/2/push1", "f", {0.7}},
              {"/2/push1", "f", {0.2}},
              {"/2/push1", "f", {0}},
              {"/2/push1", "f", {0.5}}},
             {kDown, kUp, kDown}},
        Case{"BelowAtFirstDoesNothing",
             {{.address = "/2/push1", .action = A::kButton}},
             {{"/2/push1", "f", {0}}},
             {}},
        Case{"NoNumericArgumentClicks",
             {{.address = "/tap", .action = A::kButton, .button = MouseButton::Right}},
             {{"/tap", "", {}}, {"/tap", "s", {}, {"x"}}},
             {"mouse_event(MOUSEEVENTF_RIGHTDOWN)", "mouse_event(MOUSEEVENTF_RIGHTUP)",
              "mouse_event(MOUSEEVENTF_RIGHTDOWN)", "mouse_event(MOUSEEVENTF_RIGHTUP)"}},
        Case{"ChosenArgumentMissingDoesNothing",
             {{.address = "/pad", .action = A::kButton, .argument = 2}},
             {{"/pad", "f", {1}}},
             {}},
        Case{"OwnThresholdAndSideButton",
             {{.address = "/pad", .action = A::kButton, .argument = 2, .threshold = 100,
               .button = MouseButton::Forward}},
             {{"/pad", "fi", {1, 99}}, {"/pad", "fi", {0, 127}}, {"/pad", "fi", {1, 3}}},
             {"mouse_event(MOUSEEVENTF_XDOWN, XBUTTON2)",
              "mouse_event(MOUSEEVENTF_XUP, XBUTTON2)"}}),
    CaseName);

// Keys go down in the written order and up in reverse, so a modifier is held around the key it
// modifies. The repeated 1 sends nothing, as the keys are already down. Spaces around the codes
// are allowed and a dollar sign marks hexadecimal: $43 is 67. The second number of each call is
// the key's scan code.
INSTANTIATE_TEST_SUITE_P(
    Keys, MappingStageCase,
    testing::Values(
        Case{"InOrderThenReversed",
             {{.address = "/2/push2", .action = A::kKeys, .keys = "16+65"}},
             {{"/2/push2", "f", {1}}, {"/2/push2", "f", {1}}, {"/2/push2", "f", {0}}},
             {"keybd_event(16, 42, 0)", "keybd_event(65, 30, 0)",
              "keybd_event(65, 30, KEYEVENTF_KEYUP)", "keybd_event(16, 42, KEYEVENTF_KEYUP)"}},
        Case{"NoNumericArgumentPressesAndLetsGo",
             {{.address = "/go", .action = A::kKeys, .keys = " 17 + $43 "}},
             {{"/go", "", {}}},
             {"keybd_event(17, 29, 0)", "keybd_event(67, 46, 0)",
              "keybd_event(67, 46, KEYEVENTF_KEYUP)", "keybd_event(17, 29, KEYEVENTF_KEYUP)"}}),
    CaseName);

// A full sweep of the range is ten notches of 120, 1200 units, so 0.25 to 0.5 scrolls 300 and 1 to
// 0.75 scrolls -300. Over 2400, each step of 1 is half a unit: the steps to 1 and 3 only store a
// half, those to 2 and 4 send 1. With steps set, the value itself is the movement and the first
// message already scrolls: 0.5 * scale 1 * 120 = 60. One message is capped at 12000, which also
// keeps 1e30 from overflowing the integer.
INSTANTIATE_TEST_SUITE_P(
    Wheel, MappingStageCase,
    testing::Values(
        Case{"FirstMessageOnlySetsThePlace",
             {{.address = "/1/fader1", .action = A::kWheel}},
             {{"/1/fader1", "f", {0.25}}, {"/1/fader1", "f", {0.5}}, {"/1/fader1", "f", {1}},
              {"/1/fader1", "f", {0.75}}},
             {"mouse_event(MOUSEEVENTF_WHEEL, 300)", "mouse_event(MOUSEEVENTF_WHEEL, 600)",
              "mouse_event(MOUSEEVENTF_WHEEL, -300)"}},
        Case{"FractionsOfAUnitKept",
             // Ten notches over 2400: half a unit per step of 1.
             {{.address = "/knob", .action = A::kWheel, .rangeHi = 2400}},
             {{"/knob", "i", {0}}, {"/knob", "i", {1}}, {"/knob", "i", {2}}, {"/knob", "i", {3}},
              {"/knob", "i", {4}}},
             {"mouse_event(MOUSEEVENTF_WHEEL, 1)", "mouse_event(MOUSEEVENTF_WHEEL, 1)"}},
        Case{"InvertedRangeScrollsDown",
             {{.address = "/fader", .action = A::kWheel, .rangeLo = 1, .rangeHi = 0}},
             {{"/fader", "f", {0}}, {"/fader", "f", {1}}},
             {"mouse_event(MOUSEEVENTF_WHEEL, -1200)"}},
        Case{"StepsScrollFromTheFirst",
             {{.address = "/encoder", .action = A::kHWheel, .scale = 1, .steps = true}},
             {{"/encoder", "i", {1}}, {"/encoder", "i", {-1}}, {"/encoder", "f", {0.5}},
              {"/encoder", "T", {}}},
             {"mouse_event(MOUSEEVENTF_HWHEEL, 120)", "mouse_event(MOUSEEVENTF_HWHEEL, -120)",
              "mouse_event(MOUSEEVENTF_HWHEEL, 60)", "mouse_event(MOUSEEVENTF_HWHEEL, 120)"}},
        Case{"OneMessageIsBounded",
             {{.address = "/encoder", .action = A::kWheel, .steps = true}},
             {{"/encoder", "f", {1e30}}},
             {"mouse_event(MOUSEEVENTF_WHEEL, 12000)"}}),
    CaseName);

// Text is typed when the value rises to the threshold: the second 1 types nothing, and the 0 types
// nothing but allows the next rise. Without a text of its own the mapping types the message's
// string, decoded from UTF-8, so C3 A9 becomes the single character U+00E9. A string without a
// number is typed at once; a rise without a string types nothing.
INSTANTIATE_TEST_SUITE_P(
    Text, MappingStageCase,
    testing::Values(
        Case{"TypedAsTheValueRises",
             {{.address = "/say", .action = A::kText, .text = "ok"}},
             {{"/say", "f", {1}}, {"/say", "f", {1}}, {"/say", "f", {0}}, {"/say", "f", {1}}},
             {"SendInput(KEYEVENTF_UNICODE, U+006F)", "SendInput(KEYEVENTF_UNICODE, U+006B)",
              "SendInput(KEYEVENTF_UNICODE, U+006F)", "SendInput(KEYEVENTF_UNICODE, U+006B)"}},
        Case{"WithoutTextTheMessagesString",
             {{.address = "/say", .action = A::kText}},
             {{"/say", "s", {}, {"h\xC3\xA9"}}, {"/say", "fs", {1}, {"x"}}, {"/say", "f", {0}},
              {"/say", "f", {1}}},
             {"SendInput(KEYEVENTF_UNICODE, U+0068)", "SendInput(KEYEVENTF_UNICODE, U+00E9)",
              "SendInput(KEYEVENTF_UNICODE, U+0078)"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Table, MappingStageCase,
    testing::Values(
        Case{"SeveralMappingsInListOrder",
             {{.address = "/x", .action = A::kButton},
              {.address = "/?", .action = A::kKeys, .keys = "65"},
              {.address = "/X", .action = A::kButton, .button = MouseButton::Middle},
              {.address = "/x*", .action = A::kWheel, .steps = true}},
             {{"/x", "f", {1}}},
             {kDown, "keybd_event(65, 30, 0)", "mouse_event(MOUSEEVENTF_MIDDLEDOWN)",
              "mouse_event(MOUSEEVENTF_WHEEL, 1200)"}},
        Case{"SwitchedOffAndBuiltInLeftOut",
             {{.address = "/pad", .action = A::kButton, .enabled = false},
              {.address = "/cursor/left", .action = A::kButton},
              {.address = "/k*/*", .action = A::kButton},
              {.address = "/pad", .action = A::kKeys, .keys = "65"}},
             {{"/pad", "f", {1}}, {"/cursor/left", "f", {1}}, {"/kx/y", "f", {1}}},
             {"keybd_event(65, 30, 0)"}}),
    CaseName);

// The reported index is the place in the list as loaded, with the switched-off entry still
// counted: the third mapping is 2, not 1. When several act on one message, the last one is
// reported.
TEST(MappingStageTest, ReportsTheLastMappingThatActed) {
  StageRun run;
  run.Load({{.address = "/a", .action = A::kButton},
            {.address = "/b", .action = A::kButton, .enabled = false},
            {.address = "/?", .action = A::kButton, .button = MouseButton::Right}});
  EXPECT_FALSE(run.stage.Empty());
  run.Send({"/a", "f", {1}});  // both press
  run.Send({"/a", "f", {1}});  // neither acts
  run.Send({"/b", "f", {0}});  // only the third matches: it lets its button go
  run.Send({"/zz", "f", {1}});
  ASSERT_EQ(run.acted.size(), 4u);
  EXPECT_EQ(run.acted[0], std::optional<std::size_t>{2});
  EXPECT_EQ(run.acted[1], std::nullopt);
  EXPECT_EQ(run.acted[2], std::optional<std::size_t>{2});
  EXPECT_EQ(run.acted[3], std::nullopt);
}

// With cursor control off a message neither reaches the desktop nor changes a mapping's state, and
// each one reports nullopt, the button press included.
TEST(MappingStageTest, NothingActsWithoutCursorControl) {
  StageRun run;
  run.Load({{.address = "/1/fader1", .action = A::kWheel},
            {.address = "/2/push1", .action = A::kButton}});
  run.settings.cursorControl = false;
  run.Send({"/1/fader1", "f", {0}});
  run.Send({"/1/fader1", "f", {1}});
  run.Send({"/2/push1", "f", {1}});
  EXPECT_TRUE(run.Actions().empty());
  EXPECT_EQ(run.acted, (std::vector<std::optional<std::size_t>>(3, std::nullopt)));

  // Ticked again, the fader's first message only finds where it stands: what it moved while
  // nothing acted does not scroll now.
  run.settings.cursorControl = true;
  run.Send({"/1/fader1", "f", {0.5}});
  // From 0.5 to 0.6 is a tenth of the range: 0.1 * 1200 = 120. Had the 1 sent while switched off
  // been remembered, the 0.5 before it would have scrolled -600.
  run.Send({"/1/fader1", "f", {0.6}});
  EXPECT_EQ(run.Actions(), std::vector<std::string>{"mouse_event(MOUSEEVENTF_WHEEL, 120)"});
}

// Releases follow the list order, and within a combination the last key goes up first. The text
// mapping has fired too but holds nothing, so no call is expected for it.
TEST(MappingStageTest, ANewListLetsGoWhatTheOldHeld) {
  StageRun run;
  run.Load({{.address = "/pad", .action = A::kButton},
            {.address = "/combo", .action = A::kKeys, .keys = "16+65"},
            {.address = "/say", .action = A::kText, .text = "a"}});
  run.Send({"/pad", "f", {1}});
  run.Send({"/combo", "f", {1}});
  run.Send({"/say", "f", {1}});
  // Drops the presses from the record so the next comparison sees only what loading the new list
  // causes.
  run.desktop.ClearCalls();

  // The new list holds the same "/pad" mapping, yet the button is let go: state is not carried
  // over to an equal entry.
  run.Load({{.address = "/pad", .action = A::kButton}});
  EXPECT_EQ(run.Actions(),
            (std::vector<std::string>{kUp, "keybd_event(65, 30, KEYEVENTF_KEYUP)",
                                      "keybd_event(16, 42, KEYEVENTF_KEYUP)"}));
  // The new table starts released: the next press presses.
  run.desktop.ClearCalls();
  run.Send({"/pad", "f", {1}});
  EXPECT_EQ(run.Actions(), std::vector<std::string>{kDown});

  run.Load({});
  EXPECT_TRUE(run.stage.Empty());
}

// Unlike loading a new list, ReleaseAll keeps the mappings: the last press works without another
// Load.
TEST(MappingStageTest, TheStopLetsGoWhatTheMappingsHoldAndTheirStateStartsAnew) {
  StageRun run;
  run.Load({{.address = "/pad", .action = A::kButton},
            {.address = "/combo", .action = A::kKeys, .keys = "16+65"}});
  run.Send({"/pad", "f", {1}});
  run.Send({"/combo", "f", {1}});
  run.desktop.ClearCalls();

  run.stage.ReleaseAll(run.desktop);
  EXPECT_EQ(run.Actions(),
            (std::vector<std::string>{kUp, "keybd_event(65, 30, KEYEVENTF_KEYUP)",
                                      "keybd_event(16, 42, KEYEVENTF_KEYUP)"}));
  // Its state starts anew: the next message at the threshold presses, as after a new list.
  run.desktop.ClearCalls();
  // The last value was also 1, so without the reset this would be no crossing and nothing would be
  // pressed.
  run.Send({"/pad", "f", {1}});
  EXPECT_EQ(run.Actions(), std::vector<std::string>{kDown});
}

// With both axes given, the position is known without asking the desktop. The second message lacks
// y, so the cursor is read once and its 540, left by the first move, is kept.
TEST(MappingStageTest, AMissingAxisReadsTheCursorOnlyThen) {
  StageRun run;
  run.Load({{.address = "/xy", .action = A::kCursor, .x = 1, .y = 2}});
  run.Send({"/xy", "ff", {0.5, 0.5}});
  run.Send({"/xy", "f", {0.25}});
  int reads = 0;
  // Goes through Calls() and not Actions(), because a read is not an action and would not be found
  // there.
  for (const DesktopCall& call : run.desktop.Calls()) {
    if (call.kind == DesktopCall::Kind::kReadCursorPos) ++reads;
  }
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(run.Actions(),
            (std::vector<std::string>{"SetCursorPos(960, 540)", "SetCursorPos(480, 540)"}));
}

// Each pattern, and whether it could take an address of the built-in commands.
struct ClaimCase {
  // Written in mixed letter case on purpose: ClaimsBuiltInAddress is given the pattern as a user
  // would type it, not upper-cased.
  const char* pattern;
  bool claims;
};

TEST(MappingStageTest, BuiltInAddressesAreClaimed) {
  const ClaimCase cases[] = {
      {"/CURSOR", true},           {"cursor", true},            {"/cursor/left/down", true},
      {"CURSOR/MOVE", true},       {"/Cursor/HWheel", true},    {"/key/text", true},
      {"/key/down/16+65", true},   {"key/up/x", true},          {"/key/downtown", true},
      {"/*", true},                {"*", true},                 {"/CUR*", true},
      {"*R", true},                {"/*/*", true},              {"/*/*/*", true},
      {"/*/x", true},              {"/k?y/*", true},            {"/key/down*", true},
      {"/KEY/UP?", true},          {"/*/*/16+65", true},        {"/*/down/*/*", true},
      {"?cursor", false},          {"/cursor/left/down/x", false}, {"/cursorx", false},
      {"/key", false},             {"/key/down", false},        {"/keyboard/1", false},
      {"/*/accel", false},         {"/3/xy", false},            {"/2/push*", false},
      {"/accxyz", false},          {"/gyrosc/gyro", false},     {"", false},
      {"/*/*/*/*", true},         {"/cursor/*/up/x", false},   {"/k/down/1", false},
  };
  for (const ClaimCase& c : cases) {
    EXPECT_EQ(ClaimsBuiltInAddress(c.pattern), c.claims) << c.pattern;
  }
}

// Sound by construction: a pattern that is not claimed matches none of the addresses the
// commands take, tried here directly.
TEST(MappingStageTest, AnUnclaimedPatternMatchesNoCommandAddress) {
  // Upper-cased already, as the walker delivers addresses, because PatternMatches is given them
  // directly.
  const char* const commands[] = {"/CURSOR",          "CURSOR/X",     "/CURSOR/LEFT/DOWN",
                                  "/CURSOR/MOVE",     "/KEY/TEXT",    "KEY/TEXT",
                                  "/KEY/DOWN/16+65",  "KEY/UP/65",    "/KEY/DOWNTOWN",
                                  "/KEY/UP/1/2/3",    "/KEY/DOWN/A/B"};
  const char* const patterns[] = {"/*/*/*/*", "/*/accel", "/key", "/?ey/*", "/*/*/*",
                                  "?cursor",  "/key/d*",  "/k*/down", "*/text", "/*/up/*/*/*"};
  // Checks one direction only: a pattern that matches a listed command must be claimed. One that
  // matches none of these few is not judged, since it might still match a command not listed.
  for (const char* pattern : patterns) {
    const std::string upper = UpperCasePattern(pattern);
    bool matchesOne = false;
    for (const char* command : commands) matchesOne = matchesOne || PatternMatches(upper, command);
    if (matchesOne) {
      EXPECT_TRUE(ClaimsBuiltInAddress(pattern)) << pattern;
    }
  }
  // The ones that do match a listed address, so the check above has teeth.
  EXPECT_TRUE(PatternMatches(UpperCasePattern("/key/d*"), "/KEY/DOWNTOWN"));
  EXPECT_TRUE(PatternMatches(UpperCasePattern("/*/up/*/*/*"), "/KEY/UP/1/2/3"));
}

// The quick test before the look-up may say yes wrongly, never no: each address here matches
// its pattern, whichever place of it the filter keys on.
TEST(MappingStageTest, TheAddressFilterLetsEveryMatchThrough) {
  const std::pair<const char*, const char*> matches[] = {
      {"/3/xy", "/3/XY"},              {"/*/accel", "/ZIG/ACCEL"},  {"/2/push?", "/2/PUSH7"},
      {"/2/push*", "/2/PUSH"},         {"/2/push*", "/2/PUSH16"},   {"/*/touch0?", "/A/TOUCH01"},
      {"/?" "?/*", "/AB/CD"},             {"/?*/*", "/A/"},            {"*", ""},
      {"/a?", "/AZ"},                  {"?", "Q"},                  {"/x\xC3\xA9*", "/X\xC3\xA9Z"},
  };
  for (const auto& [pattern, address] : matches) {
    const std::string upper = UpperCasePattern(pattern);
    // Makes sure the pair really is a match first; otherwise the filter would be free to refuse it
    // and the check below would prove nothing.
    ASSERT_TRUE(PatternMatches(upper, address)) << pattern << " " << address;
    // A new filter for each pair, so that no other pattern's entry can let the address through.
    AddressFilter filter;
    if (HasWildcards(upper)) {
      filter.AddWildcard(upper);
    } else {
      filter.AddExact(upper);
    }
    EXPECT_TRUE(filter.MayMatch(address)) << pattern << " " << address;
  }
  // And it does turn traffic away: what the table's mappings cannot take.
  AddressFilter filter;
  filter.AddExact("/3/XY");
  filter.AddWildcard("/*/ACCEL");
  filter.AddWildcard("/2/PUSH?");
  filter.AddWildcard("/5/PUSH*");
  // A false yes is allowed by the filter's contract, so this part checks that it is useful, not
  // that it is correct: these addresses fit none of the four patterns and are turned away without
  // a look-up.
  for (const char* unmapped : {"/CURSOR", "/CURSOR/X", "/KEY/DOWN/65", "/1/FADER1", ""}) {
    EXPECT_FALSE(filter.MayMatch(unmapped)) << unmapped;
  }
}

}  // namespace
}  // namespace zeltrak::input
