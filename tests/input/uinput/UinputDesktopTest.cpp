// The uinput backend against a stand-in for the kernel that writes every call down in the
// terms of the kernel's uinput documentation: the set-up sequence and the event records.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/uinput.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "input/uinput/UinputDesktop.h"
#include "input/Utf8Text.h"

namespace zeltrak::input::uinput {
namespace {

std::string Name(const std::map<unsigned long, std::string>& names, unsigned long value) {
  const auto it = names.find(value);
  return it != names.end() ? it->second : std::to_string(value);
}

const std::map<unsigned long, std::string> kEventTypes = {
    {EV_SYN, "EV_SYN"}, {EV_KEY, "EV_KEY"}, {EV_REL, "EV_REL"}, {EV_ABS, "EV_ABS"}};
const std::map<unsigned long, std::string> kCodes = {
    {BTN_LEFT, "BTN_LEFT"}, {BTN_RIGHT, "BTN_RIGHT"}, {BTN_MIDDLE, "BTN_MIDDLE"},
    {BTN_SIDE, "BTN_SIDE"}, {BTN_EXTRA, "BTN_EXTRA"}, {KEY_A, "KEY_A"}, {KEY_1, "KEY_1"},
    {KEY_LEFTSHIFT, "KEY_LEFTSHIFT"}, {KEY_RIGHTALT, "KEY_RIGHTALT"},
    {KEY_SEMICOLON, "KEY_SEMICOLON"},
    {KEY_Q, "KEY_Q"}, {KEY_W, "KEY_W"}, {KEY_E, "KEY_E"}, {KEY_Y, "KEY_Y"}, {KEY_Z, "KEY_Z"},
    {KEY_0, "KEY_0"}, {KEY_2, "KEY_2"}, {KEY_MINUS, "KEY_MINUS"}, {KEY_GRAVE, "KEY_GRAVE"},
    {KEY_LEFTBRACE, "KEY_LEFTBRACE"}, {KEY_ENTER, "KEY_ENTER"}, {KEY_102ND, "KEY_102ND"},
    {KEY_KPPLUSMINUS, "KEY_KPPLUSMINUS"}};
const std::map<unsigned long, std::string> kAxes = {{ABS_X, "ABS_X"}, {ABS_Y, "ABS_Y"}};
const std::map<unsigned long, std::string> kRelAxes = {
    {REL_WHEEL, "REL_WHEEL"}, {REL_HWHEEL, "REL_HWHEEL"},
    {REL_WHEEL_HI_RES, "REL_WHEEL_HI_RES"}, {REL_HWHEEL_HI_RES, "REL_HWHEEL_HI_RES"}};
const std::map<unsigned long, std::string> kSynCodes = {{SYN_REPORT, "SYN_REPORT"}};

// Every call as one line of text; failures can be planted on one step.
class FakeKernel final : public Kernel {
 public:
  std::vector<std::string> calls;
  std::string failStep;  // "open", a request name such as "UI_DEV_CREATE", or "write"
  int failFd = 0;        // the step fails only on this descriptor; 0: on any
  int failErrno = EACCES;
  int openFlags = 0;
  std::string badRecord;  // a malformed write, described
  std::vector<std::pair<int, input_event>> events;  // every event written, by descriptor

  int Open(const char* path, int flags) override {
    openFlags = flags;
    calls.push_back(std::string("open ") + path);
    if (failStep == "open") return -failErrno;
    return nextFd_++;
  }

  int IoctlValue(int fd, unsigned long request, unsigned long value) override {
    std::string line = Fd(fd);
    switch (request) {
      case UI_SET_EVBIT:
        line += "UI_SET_EVBIT " + Name(kEventTypes, value);
        break;
      case UI_SET_KEYBIT:
        line += "UI_SET_KEYBIT " + Name(kCodes, value);
        break;
      case UI_SET_ABSBIT:
        line += "UI_SET_ABSBIT " + Name(kAxes, value);
        break;
      case UI_SET_RELBIT:
        line += "UI_SET_RELBIT " + Name(kRelAxes, value);
        break;
      case UI_DEV_CREATE:
        line += "UI_DEV_CREATE";
        break;
      case UI_DEV_DESTROY:
        line += "UI_DEV_DESTROY";
        break;
      default:
        line += "unknown request " + std::to_string(request);
    }
    return Record(fd, line, request);
  }

  int IoctlData(int fd, unsigned long request, const void* data) override {
    std::string line = Fd(fd);
    if (request == UI_DEV_SETUP) {
      uinput_setup setup;
      std::memcpy(&setup, data, sizeof setup);
      const bool terminated = std::memchr(setup.name, 0, sizeof setup.name) != nullptr;
      line += "UI_DEV_SETUP bus " + std::to_string(setup.id.bustype) + " vendor " +
              std::to_string(setup.id.vendor) + " product " + std::to_string(setup.id.product) +
              " name '" + (terminated ? std::string(setup.name) : "<unterminated>") + "'";
    } else if (request == UI_ABS_SETUP) {
      uinput_abs_setup axis;
      std::memcpy(&axis, data, sizeof axis);
      line += "UI_ABS_SETUP " + Name(kAxes, axis.code) + " " +
              std::to_string(axis.absinfo.minimum) + ".." + std::to_string(axis.absinfo.maximum) +
              " fuzz " + std::to_string(axis.absinfo.fuzz) + " flat " +
              std::to_string(axis.absinfo.flat);
    } else {
      line += "unknown request " + std::to_string(request);
    }
    return Record(fd, line, request);
  }

  long Write(int fd, const void* data, std::size_t size) override {
    std::string line = Fd(fd) + "write";
    if (size % sizeof(input_event) != 0) badRecord = "a write of " + std::to_string(size) + " bytes";
    for (std::size_t at = 0; at + sizeof(input_event) <= size; at += sizeof(input_event)) {
      input_event e;
      std::memcpy(&e, static_cast<const unsigned char*>(data) + at, sizeof e);
      if (e.time.tv_sec != 0 || e.time.tv_usec != 0) badRecord = "a time stamp set";
      events.emplace_back(fd, e);
      const auto& codes = e.type == EV_ABS   ? kAxes
                          : e.type == EV_REL ? kRelAxes
                          : e.type == EV_SYN ? kSynCodes
                                             : kCodes;
      line += " | " + Name(kEventTypes, e.type) + " " + Name(codes, e.code) + " " +
              std::to_string(e.value);
    }
    calls.push_back(line);
    if (failStep == "write") return -failErrno;
    return static_cast<long>(size);
  }

  int Close(int fd) override {
    calls.push_back(Fd(fd) + "close");
    return 0;
  }

 private:
  static std::string Fd(int fd) { return "[" + std::to_string(fd) + "] "; }

  int Record(int fd, const std::string& line, unsigned long request) {
    calls.push_back(line);
    if (failFd != 0 && fd != failFd) return 0;
    if (request == UI_SET_EVBIT && failStep == "UI_SET_EVBIT") return -failErrno;
    if (request == UI_DEV_SETUP && failStep == "UI_DEV_SETUP") return -failErrno;
    if (request == UI_ABS_SETUP && failStep == "UI_ABS_SETUP") return -failErrno;
    if (request == UI_DEV_CREATE && failStep == "UI_DEV_CREATE") return -failErrno;
    return 0;
  }

  int nextFd_ = 3;
};

// The calls on one descriptor, without the keyboard's long list of key bits.
std::vector<std::string> CallsOn(const FakeKernel& kernel, int fd, bool withKeyBits = true) {
  const std::string prefix = "[" + std::to_string(fd) + "] ";
  std::vector<std::string> out;
  for (const std::string& call : kernel.calls) {
    if (call.rfind(prefix, 0) != 0) continue;
    if (!withKeyBits && call.rfind(prefix + "UI_SET_KEYBIT", 0) == 0) continue;
    out.push_back(call.substr(prefix.size()));
  }
  return out;
}

TEST(UinputDesktopTest, CreatesThePointerAndTheKeyboardAsTheKernelDocumentsIt) {
  FakeKernel kernel;
  UinputOpening opening = OpenUinputDesktop(kernel, 1920, 1080, "/dev/uinput");
  ASSERT_NE(opening.desktop, nullptr) << opening.error;
  EXPECT_EQ(kernel.openFlags & O_ACCMODE, O_WRONLY);
  EXPECT_NE(kernel.openFlags & O_NONBLOCK, 0);

  const std::vector<std::string> pointer = {
      "UI_SET_EVBIT EV_KEY",
      "UI_SET_KEYBIT BTN_LEFT",
      "UI_SET_KEYBIT BTN_RIGHT",
      "UI_SET_KEYBIT BTN_MIDDLE",
      "UI_SET_KEYBIT BTN_SIDE",
      "UI_SET_KEYBIT BTN_EXTRA",
      "UI_SET_EVBIT EV_ABS",
      "UI_SET_ABSBIT ABS_X",
      "UI_SET_ABSBIT ABS_Y",
      "UI_SET_EVBIT EV_REL",
      "UI_SET_RELBIT REL_WHEEL",
      "UI_SET_RELBIT REL_HWHEEL",
      "UI_SET_RELBIT REL_WHEEL_HI_RES",
      "UI_SET_RELBIT REL_HWHEEL_HI_RES",
      "UI_DEV_SETUP bus " + std::to_string(BUS_VIRTUAL) + " vendor 0 product 0 name 'Zeltrak pointer'",
      "UI_ABS_SETUP ABS_X 0..1919 fuzz 0 flat 0",
      "UI_ABS_SETUP ABS_Y 0..1079 fuzz 0 flat 0",
      "UI_DEV_CREATE",
  };
  EXPECT_EQ(CallsOn(kernel, 3), pointer);
  const std::vector<std::string> keyboard = {
      "UI_SET_EVBIT EV_KEY",
      "UI_DEV_SETUP bus " + std::to_string(BUS_VIRTUAL) + " vendor 0 product 0 name 'Zeltrak keyboard'",
      "UI_DEV_CREATE",
  };
  EXPECT_EQ(CallsOn(kernel, 4, false), keyboard);
  // Every key the backend can press is announced, and announced before the set-up.
  const std::vector<std::string> keyboardCalls = CallsOn(kernel, 4);
  for (const char* key : {"UI_SET_KEYBIT KEY_A", "UI_SET_KEYBIT KEY_LEFTSHIFT",
                          "UI_SET_KEYBIT KEY_RIGHTALT", "UI_SET_KEYBIT KEY_SEMICOLON"}) {
    const auto at = std::find(keyboardCalls.begin(), keyboardCalls.end(), key);
    ASSERT_NE(at, keyboardCalls.end()) << key;
    EXPECT_LT(at - keyboardCalls.begin(), keyboardCalls.size() - 2) << key;
  }
  EXPECT_EQ(kernel.calls.front(), "open /dev/uinput");

  // Both devices go away with the backend.
  kernel.calls.clear();
  opening.desktop.reset();
  EXPECT_EQ(CallsOn(kernel, 3), (std::vector<std::string>{"UI_DEV_DESTROY", "close"}));
  EXPECT_EQ(CallsOn(kernel, 4), (std::vector<std::string>{"UI_DEV_DESTROY", "close"}));
}

struct ActionCase {
  std::string name;
  std::function<void(DesktopInput&)> action;
  std::vector<std::string> writes;  // "[fd] write | ..." lines
};

class UinputActionTest : public testing::TestWithParam<ActionCase> {};

TEST_P(UinputActionTest, WritesTheseEventRecords) {
  FakeKernel kernel;
  UinputOpening opening = OpenUinputDesktop(kernel, 1920, 1080);
  ASSERT_NE(opening.desktop, nullptr) << opening.error;
  kernel.calls.clear();
  GetParam().action(*opening.desktop);
  EXPECT_EQ(kernel.calls, GetParam().writes);
  EXPECT_EQ(kernel.badRecord, "");
}

INSTANTIATE_TEST_SUITE_P(
    Actions, UinputActionTest,
    testing::Values(
        ActionCase{"Move",
                   [](DesktopInput& d) { d.SetCursorPos(1440, 540); },
                   {"[3] write | EV_ABS ABS_X 1440 | EV_ABS ABS_Y 540 | EV_SYN SYN_REPORT 0"}},
        ActionCase{"MoveOffTheDesktopStopsAtItsEdges",
                   [](DesktopInput& d) {
                     d.SetCursorPos(5000, -3);
                     d.SetCursorPos(-1, 1080);
                   },
                   {"[3] write | EV_ABS ABS_X 1919 | EV_ABS ABS_Y 0 | EV_SYN SYN_REPORT 0",
                    "[3] write | EV_ABS ABS_X 0 | EV_ABS ABS_Y 1079 | EV_SYN SYN_REPORT 0"}},
        ActionCase{"LeftClick",
                   [](DesktopInput& d) {
                     d.MouseEvent(MouseAction::LeftDown);
                     d.MouseEvent(MouseAction::LeftUp);
                   },
                   {"[3] write | EV_KEY BTN_LEFT 1 | EV_SYN SYN_REPORT 0",
                    "[3] write | EV_KEY BTN_LEFT 0 | EV_SYN SYN_REPORT 0"}},
        ActionCase{"RightClick",
                   [](DesktopInput& d) {
                     d.MouseEvent(MouseAction::RightDown);
                     d.MouseEvent(MouseAction::RightUp);
                   },
                   {"[3] write | EV_KEY BTN_RIGHT 1 | EV_SYN SYN_REPORT 0",
                    "[3] write | EV_KEY BTN_RIGHT 0 | EV_SYN SYN_REPORT 0"}},
        ActionCase{"ShiftAOnTheKeyboardDevice",
                   [](DesktopInput& d) {
                     d.KeybdEvent(16, 0x2A, KeyAction::Down);
                     d.KeybdEvent(65, 0x1E, KeyAction::Down);
                     d.KeybdEvent(16, 0x2A, KeyAction::Up);
                     d.KeybdEvent(65, 0x1E, KeyAction::Up);
                   },
                   {"[4] write | EV_KEY KEY_LEFTSHIFT 1 | EV_SYN SYN_REPORT 0",
                    "[4] write | EV_KEY KEY_A 1 | EV_SYN SYN_REPORT 0",
                    "[4] write | EV_KEY KEY_LEFTSHIFT 0 | EV_SYN SYN_REPORT 0",
                    "[4] write | EV_KEY KEY_A 0 | EV_SYN SYN_REPORT 0"}},
        ActionCase{"RightAltAndSemicolon",
                   [](DesktopInput& d) {
                     d.KeybdEvent(0xA5, 0x38, KeyAction::Down);
                     d.KeybdEvent(0xBA, 0x27, KeyAction::Up);
                   },
                   {"[4] write | EV_KEY KEY_RIGHTALT 1 | EV_SYN SYN_REPORT 0",
                    "[4] write | EV_KEY KEY_SEMICOLON 0 | EV_SYN SYN_REPORT 0"}},
        ActionCase{"MiddleAndSideButtons",
                   [](DesktopInput& d) {
                     d.MouseEvent(MouseAction::MiddleDown);
                     d.MouseEvent(MouseAction::BackDown);
                     d.MouseEvent(MouseAction::ForwardUp);
                   },
                   {"[3] write | EV_KEY BTN_MIDDLE 1 | EV_SYN SYN_REPORT 0",
                    "[3] write | EV_KEY BTN_SIDE 1 | EV_SYN SYN_REPORT 0",
                    "[3] write | EV_KEY BTN_EXTRA 0 | EV_SYN SYN_REPORT 0"}},
        // Fine units at once; the classic wheel's notch once they make one.
        ActionCase{"WheelsFineThenWhole",
                   [](DesktopInput& d) {
                     d.MouseWheel(ScrollAxis::Vertical, 60);
                     d.MouseWheel(ScrollAxis::Vertical, 60);
                     d.MouseWheel(ScrollAxis::Horizontal, -260);
                   },
                   {"[3] write | EV_REL REL_WHEEL_HI_RES 60 | EV_SYN SYN_REPORT 0",
                    "[3] write | EV_REL REL_WHEEL_HI_RES 60 | EV_REL REL_WHEEL 1 | EV_SYN SYN_REPORT 0",
                    "[3] write | EV_REL REL_HWHEEL_HI_RES -260 | EV_REL REL_HWHEEL -2 | EV_SYN SYN_REPORT 0"}},
        // What a US keyboard cannot type is left out, never typed as another character.
        ActionCase{"TextOnTheUsLayout",
                   [](DesktopInput& d) { d.TypeText(U"a\u00FC!"); },
                   {"[4] write | EV_KEY KEY_A 1 | EV_SYN SYN_REPORT 0",
                    "[4] write | EV_KEY KEY_A 0 | EV_SYN SYN_REPORT 0",
                    "[4] write | EV_KEY KEY_LEFTSHIFT 1 | EV_SYN SYN_REPORT 0",
                    "[4] write | EV_KEY KEY_1 1 | EV_SYN SYN_REPORT 0",
                    "[4] write | EV_KEY KEY_1 0 | EV_SYN SYN_REPORT 0",
                    "[4] write | EV_KEY KEY_LEFTSHIFT 0 | EV_SYN SYN_REPORT 0"}},
        ActionCase{"CodesWithoutAKeyWriteNothing",
                   [](DesktopInput& d) {
                     d.KeybdEvent(0, 0, KeyAction::Down);
                     d.KeybdEvent(7, 0, KeyAction::Down);
                     d.KeybdEvent(255, 0, KeyAction::Up);
                   },
                   {}}),
    [](const testing::TestParamInfo<ActionCase>& test) { return test.param.name; });

TEST(UinputDesktopTest, AnswersThePositionLastSetAndTheSizeItWasOpenedWith) {
  FakeKernel kernel;
  UinputOpening opening = OpenUinputDesktop(kernel, 2560, 1440);
  ASSERT_NE(opening.desktop, nullptr);
  DesktopInput& desktop = *opening.desktop;
  EXPECT_EQ(desktop.ScreenWidth(), 2560);
  EXPECT_EQ(desktop.ScreenHeight(), 1440);
  CursorReading reading = desktop.ReadCursorPos();
  EXPECT_TRUE(reading.ok);
  EXPECT_EQ(reading.position, (CursorPoint{1280, 720}));  // the centre before the first move
  desktop.SetCursorPos(100, 5000);
  EXPECT_EQ(desktop.ReadCursorPos().position, (CursorPoint{100, 1439}));
  // A lost write does not change what the backend believes it set.
  kernel.failStep = "write";
  desktop.SetCursorPos(7, 8);
  EXPECT_EQ(desktop.ReadCursorPos().position, (CursorPoint{7, 8}));
  // Without monitors given, one covers the whole desktop.
  EXPECT_EQ(desktop.MonitorRect(1), (DesktopRect{0, 0, 2560, 1440}));
  EXPECT_EQ(desktop.MonitorRect(2), std::nullopt);
}

TEST(UinputDesktopTest, NamesACharacterItCannotTypeOnce) {
  FakeKernel kernel;
  UinputOpening opening = OpenUinputDesktop(kernel, 800, 600);
  ASSERT_NE(opening.desktop, nullptr);
  testing::internal::CaptureStderr();
  opening.desktop->TypeText(U"\u00FC\u00FC");
  opening.desktop->TypeText(U"\u20AC\u00FC");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zeltrak: uinput: the keyboard layout us has no key for U+00FC; it is left out\n"
            "zeltrak: uinput: the keyboard layout us has no key for U+20AC; it is left out\n");
}

KeyboardLayout Layout(std::string layout, std::string variant = "") {
  KeyboardLayout named;
  named.layout = std::move(layout);
  named.variant = std::move(variant);
  return named;
}

struct LayoutCase {
  std::string layout;
  std::string variant;
  char32_t character;
  std::vector<std::string> keys;  // held in this order, the last one pressed; none: left out
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.layout << "(" << c.variant << ") U+" << std::hex << static_cast<unsigned>(c.character);
}

// What the device writes for the keys: each pressed in order, released in reverse.
std::vector<std::string> Strokes(const std::vector<std::string>& keys) {
  std::vector<std::string> writes;
  for (const std::string& key : keys) {
    writes.push_back("[4] write | EV_KEY " + key + " 1 | EV_SYN SYN_REPORT 0");
  }
  writes.push_back("[4] write | EV_KEY " + keys.back() + " 0 | EV_SYN SYN_REPORT 0");
  for (auto key = keys.rbegin() + 1; key != keys.rend(); ++key) {
    writes.push_back("[4] write | EV_KEY " + *key + " 0 | EV_SYN SYN_REPORT 0");
  }
  return writes;
}

class UinputLayoutTest : public testing::TestWithParam<LayoutCase> {};

// The desktop reads the key codes with its own layout: each character is pressed where that
// layout has it, or, where it has none, left out and named.
TEST_P(UinputLayoutTest, TypesTheCharacterWithTheLayoutsKeys) {
  const LayoutCase& c = GetParam();
  FakeKernel kernel;
  testing::internal::CaptureStderr();
  UinputOpening opening =
      OpenUinputDesktop(kernel, 800, 600, kUinputPath, {}, Layout(c.layout, c.variant));
  const std::string opened = testing::internal::GetCapturedStderr();
  ASSERT_NE(opening.desktop, nullptr) << opening.error;
  EXPECT_EQ(opened, "zeltrak: uinput types text with the keyboard layout " +
                        Layout(c.layout, c.variant).Name() + "\n");
  const std::vector<std::string> announced = CallsOn(kernel, 4);
  kernel.calls.clear();

  testing::internal::CaptureStderr();
  opening.desktop->TypeText(std::u32string(1, c.character));
  const std::string said = testing::internal::GetCapturedStderr();
  if (c.keys.empty()) {
    EXPECT_EQ(kernel.calls, std::vector<std::string>{});
    EXPECT_NE(said.find(" has no key for U+"), std::string::npos) << said;
    return;
  }
  EXPECT_EQ(kernel.calls, Strokes(c.keys));
  EXPECT_EQ(said, "");
  // A key the device did not announce would be dropped by the kernel.
  for (const std::string& key : c.keys) {
    const auto at = std::find(announced.begin(), announced.end(), "UI_SET_KEYBIT " + key);
    EXPECT_NE(at, announced.end()) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, UinputLayoutTest,
    testing::Values(
        LayoutCase{"us", "", U'y', {"KEY_Y"}},
        LayoutCase{"us", "", U'z', {"KEY_Z"}},
        LayoutCase{"us", "", U'a', {"KEY_A"}},
        LayoutCase{"us", "", U'q', {"KEY_Q"}},
        LayoutCase{"us", "", U'A', {"KEY_LEFTSHIFT", "KEY_A"}},
        LayoutCase{"us", "", U'@', {"KEY_LEFTSHIFT", "KEY_2"}},
        LayoutCase{"us", "", U'\u20AC', {}},
        LayoutCase{"us", "", U'\u00FC', {}},
        LayoutCase{"us", "", U'\n', {"KEY_ENTER"}},
        // Only the keypad's key has it; that key is announced like any other.
        LayoutCase{"us", "", U'\u00B1', {"KEY_KPPLUSMINUS"}},
        LayoutCase{"de", "", U'y', {"KEY_Z"}},
        LayoutCase{"de", "", U'z', {"KEY_Y"}},
        LayoutCase{"de", "", U'a', {"KEY_A"}},
        LayoutCase{"de", "", U'q', {"KEY_Q"}},
        LayoutCase{"de", "", U'A', {"KEY_LEFTSHIFT", "KEY_A"}},
        LayoutCase{"de", "", U'@', {"KEY_RIGHTALT", "KEY_Q"}},
        LayoutCase{"de", "", U'\u20AC', {"KEY_RIGHTALT", "KEY_E"}},
        LayoutCase{"de", "", U'\u00FC', {"KEY_LEFTBRACE"}},
        LayoutCase{"de", "", U'\u00BF', {"KEY_LEFTSHIFT", "KEY_RIGHTALT", "KEY_MINUS"}},
        LayoutCase{"de", "", U'<', {"KEY_102ND"}},
        // A dead key would wait for the next character: the plain layout has '^' only so.
        LayoutCase{"de", "", U'^', {}},
        LayoutCase{"de", "nodeadkeys", U'^', {"KEY_GRAVE"}},
        LayoutCase{"fr", "", U'y', {"KEY_Y"}},
        LayoutCase{"fr", "", U'z', {"KEY_W"}},
        LayoutCase{"fr", "", U'a', {"KEY_Q"}},
        LayoutCase{"fr", "", U'q', {"KEY_A"}},
        LayoutCase{"fr", "", U'A', {"KEY_LEFTSHIFT", "KEY_Q"}},
        LayoutCase{"fr", "", U'@', {"KEY_RIGHTALT", "KEY_0"}},
        LayoutCase{"fr", "", U'\u20AC', {"KEY_RIGHTALT", "KEY_E"}},
        LayoutCase{"fr", "", U'\u00FC', {}}),
    [](const testing::TestParamInfo<LayoutCase>& test) {
      const LayoutCase& c = test.param;
      return c.layout + c.variant + "U" + std::to_string(static_cast<unsigned>(c.character));
    });

TEST(UinputDesktopTest, TypesAStringKeyByKeyInOrder) {
  FakeKernel kernel;
  UinputOpening opening = OpenUinputDesktop(kernel, 800, 600, kUinputPath, {}, Layout("de"));
  ASSERT_NE(opening.desktop, nullptr);
  kernel.calls.clear();
  opening.desktop->TypeText(U"z\u20ACy");
  std::vector<std::string> writes = Strokes({"KEY_Y"});
  for (const auto& keys : {std::vector<std::string>{"KEY_RIGHTALT", "KEY_E"}, {"KEY_Z"}}) {
    const std::vector<std::string> more = Strokes(keys);
    writes.insert(writes.end(), more.begin(), more.end());
  }
  EXPECT_EQ(kernel.calls, writes);
}

TEST(UinputDesktopTest, SaysWhichLayoutItTypesWith) {
  FakeKernel kernel;
  KeyboardLayout layout = Layout("de,us", "nodeadkeys,");
  layout.source = "from XKB_DEFAULT_LAYOUT";
  testing::internal::CaptureStderr();
  UinputOpening opening = OpenUinputDesktop(kernel, 800, 600, kUinputPath, {}, layout);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zeltrak: uinput types text with the keyboard layout de(nodeadkeys), from "
            "XKB_DEFAULT_LAYOUT\n");
  ASSERT_NE(opening.desktop, nullptr);
}

// A layout XKB does not know: no guess at another layout, whose keys could type other
// characters; the keys and the pointer go on.
TEST(UinputDesktopTest, TypesNoTextWithALayoutThatDoesNotCompile) {
  FakeKernel kernel;
  KeyboardLayout layout = Layout("nosuchlayout");
  layout.source = "from /etc/default/keyboard";
  testing::internal::CaptureStderr();
  UinputOpening opening = OpenUinputDesktop(kernel, 800, 600, kUinputPath, {}, layout);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zeltrak: uinput: XKB cannot compile the keyboard layout \"nosuchlayout\" (variant "
            "\"\", options \"\", model \"pc105\"), from /etc/default/keyboard; /KEY/TEXT types "
            "nothing\n");
  ASSERT_NE(opening.desktop, nullptr) << opening.error;
  kernel.calls.clear();
  testing::internal::CaptureStderr();
  opening.desktop->TypeText(U"abc");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(kernel.calls, std::vector<std::string>{});
  opening.desktop->KeybdEvent(65, 0x1E, KeyAction::Down);
  EXPECT_EQ(kernel.calls,
            (std::vector<std::string>{"[4] write | EV_KEY KEY_A 1 | EV_SYN SYN_REPORT 0"}));
}

// What a compositor with this layout makes of the keyboard's key events: the text its
// clients receive, read with XKB's own state rather than by the backend's search.
std::string TextReadWith(const std::string& layout, const std::string& variant,
                         const std::vector<std::pair<int, input_event>>& events) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  xkb_state* state = keymap != nullptr ? xkb_state_new(keymap) : nullptr;
  std::string text = state == nullptr ? "<no keymap>" : "";
  for (const auto& [fd, e] : events) {
    if (state == nullptr || fd != 4 || e.type != EV_KEY) continue;
    const xkb_keycode_t key = e.code + 8u;
    if (e.value == 1) {
      if (xkb_state_key_get_one_sym(state, key) == XKB_KEY_Return) {
        text += '\n';
      } else {
        char utf8[16] = {};
        xkb_state_key_get_utf8(state, key, utf8, sizeof utf8);
        text += utf8;
      }
    }
    xkb_state_update_key(state, key, e.value == 1 ? XKB_KEY_DOWN : XKB_KEY_UP);
  }
  if (state != nullptr) xkb_state_unref(state);
  if (keymap != nullptr) xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return text;
}

struct RoundTripCase {
  std::string layout;
  std::string variant;
  std::string sent;   // UTF-8
  std::string typed;  // what the layout can type of it
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
  *out << c.layout << "(" << c.variant << ") \"" << c.sent << "\"";
}

class UinputRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(UinputRoundTripTest, TheDesktopReadsWhatWasSentLessWhatTheLayoutLacks) {
  const RoundTripCase& c = GetParam();
  FakeKernel kernel;
  UinputOpening opening =
      OpenUinputDesktop(kernel, 800, 600, kUinputPath, {}, Layout(c.layout, c.variant));
  ASSERT_NE(opening.desktop, nullptr) << opening.error;
  testing::internal::CaptureStderr();
  opening.desktop->TypeText(TypableCharacters(c.sent, 1000));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(TextReadWith(c.layout, c.variant, kernel.events), c.typed);
  EXPECT_EQ(kernel.badRecord, "");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, UinputRoundTripTest,
    testing::Values(
        RoundTripCase{"us", "", "Zeltrak: yz@\u20AC\u00FC \u00DF<>|~^\u00B4{}[]\\\"'\n\t",
                      "Zeltrak: yz@ <>|~^{}[]\\\"'\n\t"},
        RoundTripCase{"de", "", "Zeltrak: yz@\u20AC\u00FC \u00DF<>|~^\u00B4{}[]\\\"'\n\t",
                      "Zeltrak: yz@\u20AC\u00FC \u00DF<>|~{}[]\\\"'\n\t"},
        RoundTripCase{"de", "nodeadkeys",
                      "Zeltrak: yz@\u20AC\u00FC \u00DF<>|~^\u00B4{}[]\\\"'\n\t",
                      "Zeltrak: yz@\u20AC\u00FC \u00DF<>|~^\u00B4{}[]\\\"'\n\t"},
        RoundTripCase{"fr", "", "Zeltrak: yz@\u20AC\u00FC \u00DF<>|~^\u00B4{}[]\\\"'\n\t",
                      "Zeltrak: yz@\u20AC \u00DF<>|~^{}[]\\\"'\n\t"},
        RoundTripCase{"ru", "", "\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440! abc",
                      "\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440! "}),
    [](const testing::TestParamInfo<RoundTripCase>& test) {
      return test.param.layout + test.param.variant;
    });

struct SourceCase {
  std::string name;
  std::map<std::string, std::string> environment;
  std::string keyboardDefaults;  // the text of /etc/default/keyboard
  std::string layout, variant, options, model, source;
};

class KeyboardLayoutSourceTest : public testing::TestWithParam<SourceCase> {};

TEST_P(KeyboardLayoutSourceTest, TakesTheFirstSourceThatNamesALayout) {
  const SourceCase& c = GetParam();
  const KeyboardLayout chosen = ChooseKeyboardLayout(
      [&](const char* name) -> const char* {
        const auto it = c.environment.find(name);
        return it != c.environment.end() ? it->second.c_str() : nullptr;
      },
      c.keyboardDefaults);
  EXPECT_EQ(chosen.layout, c.layout);
  EXPECT_EQ(chosen.variant, c.variant);
  EXPECT_EQ(chosen.options, c.options);
  EXPECT_EQ(chosen.model, c.model);
  EXPECT_EQ(chosen.source, c.source);
}

const char* const kDebianDefaults =
    "# KEYBOARD CONFIGURATION FILE\n"
    "\n"
    "# Consult the keyboard(5) manual page.\n"
    "\n"
    "XKBMODEL=\"pc105\"\n"
    "XKBLAYOUT=\"fr\"\n"
    "XKBVARIANT=\"oss\"\n"
    "XKBOPTIONS=\"compose:rctrl\"\n"
    "\n"
    "BACKSPACE=\"guess\"\n";

INSTANTIATE_TEST_SUITE_P(
    Sources, KeyboardLayoutSourceTest,
    testing::Values(
        SourceCase{"TheEnvironmentFirst",
                   {{"XKB_DEFAULT_LAYOUT", "de"}, {"XKB_DEFAULT_VARIANT", "nodeadkeys"},
                    {"XKB_DEFAULT_OPTIONS", "lv3:ralt_switch"}},
                   kDebianDefaults, "de", "nodeadkeys", "lv3:ralt_switch", "",
                   "from XKB_DEFAULT_LAYOUT"},
        // A variant or options alone do not belong to the file's layout.
        SourceCase{"TheFileWhereTheEnvironmentNamesNoLayout",
                   {{"XKB_DEFAULT_LAYOUT", ""}, {"XKB_DEFAULT_VARIANT", "nodeadkeys"}},
                   kDebianDefaults, "fr", "oss", "compose:rctrl", "pc105",
                   "from /etc/default/keyboard"},
        SourceCase{"UsWhereNeitherNamesOne", {}, "BACKSPACE=\"guess\"\n", "us", "", "", "",
                   "as neither XKB_DEFAULT_LAYOUT nor /etc/default/keyboard names one"},
        SourceCase{"UsWithoutTheFile", {}, "", "us", "", "", "",
                   "as neither XKB_DEFAULT_LAYOUT nor /etc/default/keyboard names one"},
        // As the shell reads it: the last line wins, words plain or quoted, comments after.
        SourceCase{"ShellWords",
                   {},
                   "XKBLAYOUT=us\n  export XKBLAYOUT='de,us'   \r\nXKBVARIANT=nodeadkeys, # old\n"
                   "XKBOPTIONSX=\"no\"\nXKBOPTIONS=\"grp:alt_shift_toggle\n",
                   "de,us", "nodeadkeys,", "", "", "from /etc/default/keyboard"}),
    [](const testing::TestParamInfo<SourceCase>& test) { return test.param.name; });

TEST(KeyboardLayoutTest, IsNamedByItsFirstLayoutAndVariant) {
  EXPECT_EQ(Layout("de").Name(), "de");
  EXPECT_EQ(Layout("de", "nodeadkeys").Name(), "de(nodeadkeys)");
  EXPECT_EQ(Layout("us,ru", ",phonetic").Name(), "us");
  EXPECT_EQ(Layout("fr,de", "oss,").Name(), "fr(oss)");
}

TEST(UinputDesktopTest, NumbersTheMonitorsItWasGiven) {
  FakeKernel kernel;
  UinputOpening opening =
      OpenUinputDesktop(kernel, 3200, 1080, kUinputPath, {{1920, 0, 1280, 720}, {0, 0, 1920, 1080}});
  ASSERT_NE(opening.desktop, nullptr);
  EXPECT_EQ(opening.desktop->MonitorRect(1), (DesktopRect{0, 0, 1920, 1080}));
  EXPECT_EQ(opening.desktop->MonitorRect(2), (DesktopRect{1920, 0, 1280, 720}));
}

struct FailureCase {
  std::string name;
  std::string step;
  int fd;
  std::string error;
  std::vector<std::string> callsAfterFailure;  // the last calls made
};

class UinputFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(UinputFailureTest, GivesNoBackendAndLeavesNothingOpen) {
  FakeKernel kernel;
  kernel.failStep = GetParam().step;
  kernel.failFd = GetParam().fd;
  UinputOpening opening = OpenUinputDesktop(kernel, 800, 600);
  EXPECT_EQ(opening.desktop, nullptr);
  EXPECT_EQ(opening.error, GetParam().error);
  const std::vector<std::string> tail(
      kernel.calls.end() - static_cast<long>(std::min(kernel.calls.size(), GetParam().callsAfterFailure.size())),
      kernel.calls.end());
  EXPECT_EQ(tail, GetParam().callsAfterFailure);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UinputFailureTest,
    testing::Values(
        FailureCase{"Open", "open", 0, "/dev/uinput: Permission denied", {"open /dev/uinput"}},
        FailureCase{"EventBit", "UI_SET_EVBIT", 0,
                    "Zeltrak pointer, setting its event bits: Permission denied",
                    {"[3] UI_SET_EVBIT EV_KEY", "[3] close"}},
        FailureCase{"AbsSetup", "UI_ABS_SETUP", 0, "Zeltrak pointer, UI_ABS_SETUP: Permission denied",
                    {"[3] UI_ABS_SETUP ABS_X 0..799 fuzz 0 flat 0", "[3] close"}},
        FailureCase{"PointerCreate", "UI_DEV_CREATE", 3,
                    "Zeltrak pointer, UI_DEV_CREATE: Permission denied",
                    {"[3] UI_DEV_CREATE", "[3] close"}},
        // The pointer, already created, is destroyed again when the keyboard fails.
        FailureCase{"KeyboardCreate", "UI_DEV_CREATE", 4,
                    "Zeltrak keyboard, UI_DEV_CREATE: Permission denied",
                    {"[4] UI_DEV_CREATE", "[4] close", "[3] UI_DEV_DESTROY", "[3] close"}}),
    [](const testing::TestParamInfo<FailureCase>& test) { return test.param.name; });

}  // namespace
}  // namespace zeltrak::input::uinput
