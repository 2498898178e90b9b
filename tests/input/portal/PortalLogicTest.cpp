// The portal backend's own logic, without a bus: the session's steps, where a desktop position
// lands among the shared monitors, the calls a command becomes, and the kept restore token.
// (The bus side is tested end to end against real portals and a stand-in portal.)

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/portal/Handshake.h"
#include "input/portal/PortalDesktop.h"
#include "input/portal/RemoteInput.h"
#include "input/portal/RestoreToken.h"
#include "input/portal/StreamLayout.h"

namespace zeltrak::input::portal {
namespace {

// Builds an expected request. The defaults describe a step that carries no options, so a case
// spells out only what its step adds.
PortalRequest Ask(Step step, std::uint32_t devices = 0, std::uint32_t persist = 0,
                  std::string token = {}, std::uint32_t sources = 0, bool multiple = false) {
  return {step, devices, persist, std::move(token), sources, multiple};
}
// An answer with nothing but a code: 0 is a grant, 1 a refusal, and 2 means that the portal ended
// the request.
PortalResponse Answered(std::uint32_t code) {
  PortalResponse r;
  r.code = code;
  return r;
}
PortalResponse Granted() { return Answered(0); }
// The code keeps its default, which the handshake takes as success.
PortalResponse Session(const std::string& handle) {
  PortalResponse r;
  r.sessionHandle = handle;
  return r;
}
// The answer to the last step: the devices granted, the monitors shared, and the token for the
// next start.
PortalResponse Started(std::uint32_t devices, std::vector<PortalStream> streams,
                       const std::string& token) {
  PortalResponse r;
  r.devices = devices;
  r.streams = std::move(streams);
  r.restoreToken = token;
  return r;
}

// Both devices are asked for and both must be granted. An answer to Start with only the keyboard
// ends in failure.
constexpr std::uint32_t kBoth = kKeyboardDevice | kPointerDevice;

// Walks the handshake to its end and compares every request on the way. Version 2 adds the wish to
// persist and the saved token to SelectDevices. Version 1 leaves both out, even if a token was
// saved. SelectSources is asked only when ScreenCast is there.
TEST(HandshakeTest, StepsAndTheirOptionsByPortalVersion) {
  const struct {
    const char* name;
    std::uint32_t version;
    bool screenCast;
    std::string saved;
    std::vector<PortalRequest> requests;
  } cases[] = {
      {"a persisting portal gets the saved token",
       2,
       true,
       "tok-1",
       {Ask(Step::kCreateSession), Ask(Step::kSelectDevices, kBoth, kPersistUntilRevoked, "tok-1"),
        Ask(Step::kSelectSources, 0, 0, "", kMonitorSource, true), Ask(Step::kStart)}},
      {"the first start of a persisting portal asks to persist",
       2,
       true,
       "",
       {Ask(Step::kCreateSession), Ask(Step::kSelectDevices, kBoth, kPersistUntilRevoked, ""),
        Ask(Step::kSelectSources, 0, 0, "", kMonitorSource, true), Ask(Step::kStart)}},
      {"version 1 knows no persistence",
       1,
       true,
       "tok-1",
       {Ask(Step::kCreateSession), Ask(Step::kSelectDevices, kBoth),
        Ask(Step::kSelectSources, 0, 0, "", kMonitorSource, true), Ask(Step::kStart)}},
      {"without ScreenCast no sources are selected",
       2,
       false,
       "",
       {Ask(Step::kCreateSession), Ask(Step::kSelectDevices, kBoth, kPersistUntilRevoked, ""),
        Ask(Step::kStart)}},
  };
  for (const auto& c : cases) {
    Handshake h(c.version, c.screenCast, c.saved);
    std::vector<PortalRequest> seen;
    // The limit of 10 ends the loop if the handshake stops advancing, so the test fails instead of
    // hanging.
    while (h.Current() != Step::kStarted && h.Current() != Step::kFailed && seen.size() < 10) {
      seen.push_back(h.Next());
      // Next() does not advance the handshake, only Answer() does, so Current() still names the
      // step that was just asked. CreateSession needs an answer with a handle, and Start one with
      // the granted devices.
      h.Answer(h.Current() == Step::kCreateSession ? Session("/s/1")
               : h.Current() == Step::kStart       ? Started(kBoth, {}, "tok-2")
                                                   : Granted());
    }
    EXPECT_EQ(seen, c.requests) << c.name;
    EXPECT_EQ(h.Current(), Step::kStarted) << c.name;
    EXPECT_EQ(h.SessionHandle(), "/s/1") << c.name;
    // The token from the answer to Start is the one to keep, not the saved one that was sent.
    EXPECT_EQ(h.NewToken(), "tok-2") << c.name;
  }
}

// A step can fail with code 0 too: CreateSession without a session handle, or Start without both
// devices. The reason then names what is missing.
TEST(HandshakeTest, ARefusalOrAMissingGrantEndsItWithTheReason) {
  const struct {
    Step failingStep;
    PortalResponse answer;
    std::string failure;
  } cases[] = {
      {Step::kStart, Answered(1), "Start was refused"},
      {Step::kStart, Answered(2), "Start was ended by the portal"},
      {Step::kSelectDevices, Answered(1), "SelectDevices was refused"},
      {Step::kCreateSession, Granted(), "CreateSession gave no session"},
      {Step::kStart, Started(kKeyboardDevice, {}, ""),
       "remote control of the keyboard and the pointer was not granted"},
  };
  for (const auto& c : cases) {
    Handshake h(2, true, "");
    // Answers the steps before the failing one well. Start is the last step, so this loop never
    // has to answer it.
    while (h.Current() != c.failingStep) {
      h.Answer(h.Current() == Step::kCreateSession ? Session("/s/1") : Granted());
    }
    h.Answer(c.answer);
    EXPECT_EQ(h.Current(), Step::kFailed) << c.failure;
    EXPECT_EQ(h.Failure(), c.failure);
    // The first reason stands: a late answer or a second failure changes nothing.
    h.Answer(Started(kBoth, {}, "late"));
    h.Fail("the portal closed the session");
    EXPECT_EQ(h.Current(), Step::kFailed);
    EXPECT_EQ(h.Failure(), c.failure);
    // The token of the late answer must not be taken over either.
    EXPECT_EQ(h.NewToken(), "");
  }
}

// Two monitors as KWin or mutter describe them: 1920 x 1080 on the left, 1280 x 720 on its
// right, top-aligned; the layout is 3200 x 1080.
const std::vector<PortalStream> kTwoMonitors = {{44, 0, 0, 1920, 1080}, {45, 1920, 0, 1280, 720}};

// Locate() picks a stream and gives the position relative to that stream's corner: 2560, 360 is
// 2560 - 1920 = 640 from the left of stream 45. A position outside all streams goes to the closest
// point of the nearest one. From 1930, 1000 the left monitor is 11 columns away and the right one
// 281 rows, so stream 44 gets it at 1919, 1000.
TEST(StreamLayoutTest, APositionGoesToTheStreamHoldingIt) {
  const StreamLayout layout(kTwoMonitors);
  EXPECT_EQ(layout.Width(), 3200);
  EXPECT_EQ(layout.Height(), 1080);
  const struct {
    std::int32_t x, y;
    StreamPoint expected;
  } cases[] = {
      {0, 0, {44, 0, 0}},
      {1919, 1079, {44, 1919, 1079}},
      {1920, 0, {45, 0, 0}},
      {2560, 360, {45, 640, 360}},
      {3199, 719, {45, 1279, 719}},
      {2560, 900, {45, 640, 719}},     // below the smaller monitor: its bottom edge
      {1930, 1000, {44, 1919, 1000}},  // nearer to the larger monitor's right edge
      {-50, 5000, {44, 0, 1079}},
  };
  for (const auto& c : cases) {
    StreamPoint at;
    // Locate() reports through its result whether it found a stream, and the point is worth
    // comparing only then.
    ASSERT_TRUE(layout.Locate(c.x, c.y, at));
    EXPECT_EQ(at, c.expected) << c.x << "," << c.y;
  }
}

// The size is that of the box around all sized streams: x runs from -1280 to 1920, which is 3200,
// and y from -200 to 1080, which is 1280. Stream 9 has no area and is not counted.
TEST(StreamLayoutTest, TheDesktopStartsAtTheLayoutsTopLeftAndUnsizedStreamsAreLeftOut) {
  // A monitor left of and above the primary one gives negative layout positions.
  const StreamLayout layout({{7, -1280, -200, 1280, 720}, {8, 0, 0, 1920, 1080}, {9, 0, 0, 0, 0}});
  EXPECT_EQ(layout.Width(), 3200);
  EXPECT_EQ(layout.Height(), 1280);
  EXPECT_EQ(layout.Count(), 2u);
  StreamPoint at;
  ASSERT_TRUE(layout.Locate(0, 0, at));
  EXPECT_EQ(at, (StreamPoint{7, 0, 0}));
  // Desktop positions start at 0, 0 in the corner of that box, so 1280, 200 is the layout's 0, 0,
  // where stream 8 begins.
  ASSERT_TRUE(layout.Locate(1280, 200, at));
  EXPECT_EQ(at, (StreamPoint{8, 0, 0}));

  // With no stream there is nothing to clamp to, so Locate() returns false.
  const StreamLayout none({});
  EXPECT_FALSE(none.Locate(0, 0, at));
}

// Stands in for the session on the bus: every input call as one line.
class RecordingSession final : public RemoteInput {
 public:
  // The desktop takes ownership of the session, so the lines go into a vector that the test keeps.
  // That vector must outlive the desktop, which is why the tests declare it first.
  explicit RecordingSession(std::vector<std::string>& calls) : calls_(calls) {}
  void PointerMotionAbsolute(std::uint32_t stream, double x, double y) override {
    // The casts drop the decimals that to_string would print for a double. The expected lines hold
    // whole pixels only.
    calls_.push_back("motion " + std::to_string(stream) + " " + std::to_string(int(x)) + " " +
                     std::to_string(int(y)));
  }
  void PointerButton(std::int32_t button, bool pressed) override {
    calls_.push_back("button " + std::to_string(button) + (pressed ? " down" : " up"));
  }
  // The axis is written as its number: 0 for vertical, 1 for horizontal.
  void PointerAxisDiscrete(ScrollAxis axis, std::int32_t steps) override {
    calls_.push_back("axis " + std::to_string(int(axis)) + " " + std::to_string(steps));
  }
  void KeyboardKeycode(std::int32_t code, bool pressed) override {
    calls_.push_back("key " + std::to_string(code) + (pressed ? " down" : " up"));
  }
  void KeyboardKeysym(std::int32_t keysym, bool pressed) override {
    calls_.push_back("keysym " + std::to_string(keysym) + (pressed ? " down" : " up"));
  }

 private:
  std::vector<std::string>& calls_;
};

// Follows positions, buttons and keys through to the session. Positions reach it relative to a
// stream, and keys as Linux key codes. Reading the cursor adds no line.
TEST(PortalDesktopTest, CommandsBecomeTheSessionsInputCalls) {
  std::vector<std::string> calls;
  auto desktop =
      MakePortalDesktop(std::make_unique<RecordingSession>(calls), StreamLayout(kTwoMonitors));
  EXPECT_EQ(desktop->ScreenWidth(), 3200);
  EXPECT_EQ(desktop->ScreenHeight(), 1080);
  EXPECT_EQ(desktop->MonitorCount(), 2);
  // No pointer query exists: the centre before the first move, then the position last set.
  EXPECT_EQ(desktop->ReadCursorPos().position, (CursorPoint{1600, 540}));

  desktop->SetCursorPos(2560, 360);
  desktop->SetCursorPos(-10, 99999);
  // The remembered position is the limited one in desktop coordinates: -10, 99999 became 0, 1079.
  EXPECT_EQ(desktop->ReadCursorPos().position, (CursorPoint{0, 1079}));
  desktop->MouseEvent(MouseAction::LeftDown);
  desktop->MouseEvent(MouseAction::LeftUp);
  desktop->MouseEvent(MouseAction::RightDown);
  desktop->MouseEvent(MouseAction::RightUp);
  desktop->KeybdEvent(0x10, 0x2A, KeyAction::Down);  // Shift
  desktop->KeybdEvent(65, 0x1E, KeyAction::Down);    // A
  desktop->KeybdEvent(65, 0x1E, KeyAction::Up);
  desktop->KeybdEvent(0, 0, KeyAction::Down);  // no key: nothing
  desktop->KeybdEvent(0x10, 0x2A, KeyAction::Up);

  const std::vector<std::string> expected = {
      "motion 45 640 360",
      "motion 44 0 1079",
      "button " + std::to_string(BTN_LEFT) + " down",
      "button " + std::to_string(BTN_LEFT) + " up",
      "button " + std::to_string(BTN_RIGHT) + " down",
      "button " + std::to_string(BTN_RIGHT) + " up",
      "key " + std::to_string(KEY_LEFTSHIFT) + " down",
      "key " + std::to_string(KEY_A) + " down",
      "key " + std::to_string(KEY_A) + " up",
      "key " + std::to_string(KEY_LEFTSHIFT) + " up",
  };
  EXPECT_EQ(calls, expected);
}

// Covers what needs converting on the way: wheel units into steps, characters into keysyms, and
// monitor numbers into rectangles.
TEST(PortalDesktopTest, OtherButtonsWheelsTextAndMonitors) {
  std::vector<std::string> calls;
  auto desktop =
      MakePortalDesktop(std::make_unique<RecordingSession>(calls), StreamLayout(kTwoMonitors));
  desktop->MouseEvent(MouseAction::MiddleDown);
  desktop->MouseEvent(MouseAction::BackDown);
  desktop->MouseEvent(MouseAction::ForwardUp);
  desktop->MouseWheel(ScrollAxis::Vertical, 120);    // a notch up: the portal's -1
  // The first -60 sends nothing. Together with the second it makes one notch down, which is the
  // single "axis 0 1" line. Only the vertical sign is turned round: 360 to the right stays 3.
  desktop->MouseWheel(ScrollAxis::Vertical, -60);    // half a notch: kept
  desktop->MouseWheel(ScrollAxis::Vertical, -60);    // now whole
  desktop->MouseWheel(ScrollAxis::Horizontal, 360);  // three notches right
  // Each character is pressed and released before the next. Latin-1 characters are their own
  // keysyms, so U+00FC is 252. Others get 0x01000000 added: 16777216 + 8364 = 16785580 for the
  // euro sign. A newline is sent as the Return key.
  desktop->TypeText(U"a\u00fc\u20ac\n");
  const std::vector<std::string> expected = {
      "button " + std::to_string(BTN_MIDDLE) + " down",
      "button " + std::to_string(BTN_SIDE) + " down",
      "button " + std::to_string(BTN_EXTRA) + " up",
      "axis 0 -1",
      "axis 0 1",
      "axis 1 3",
      "keysym 97 down",
      "keysym 97 up",  // a
      "keysym 252 down",
      "keysym 252 up",  // udiaeresis, a Latin-1 keysym
      "keysym 16785580 down",
      "keysym 16785580 up",  // the euro sign: 0x01000000 + U+20AC
      "keysym 65293 down",
      "keysym 65293 up",  // Return
  };
  EXPECT_EQ(calls, expected);
  // Monitors are numbered from 1 and follow the order of the streams. A number past the last one
  // gives no rectangle.
  EXPECT_EQ(desktop->MonitorRect(1), (DesktopRect{0, 0, 1920, 1080}));
  EXPECT_EQ(desktop->MonitorRect(2), (DesktopRect{1920, 0, 1280, 720}));
  EXPECT_EQ(desktop->MonitorRect(3), std::nullopt);
}

// An absolute motion has to name a stream, so without one the move is dropped, while keys still go
// through. The monitor count is then 1, not 0.
TEST(PortalDesktopTest, WithoutASharedMonitorTheCursorStaysPut) {
  std::vector<std::string> calls;
  auto desktop = MakePortalDesktop(std::make_unique<RecordingSession>(calls), StreamLayout({}));
  desktop->SetCursorPos(10, 10);
  desktop->KeybdEvent(65, 0x1E, KeyAction::Down);
  EXPECT_EQ(calls, std::vector<std::string>{"key " + std::to_string(KEY_A) + " down"});
  EXPECT_EQ(desktop->MonitorCount(), 1);
}

// The configuration directory comes first and the home directory's .config second. An empty
// directory counts as not given, and with neither of them the path is empty.
TEST(RestoreTokenTest, KeptInTheUsersConfiguration) {
  EXPECT_EQ(RestoreTokenPath("/x/conf", "/home/u"), "/x/conf/zeltrak/portal-restore-token");
  EXPECT_EQ(RestoreTokenPath("", "/home/u"), "/home/u/.config/zeltrak/portal-restore-token");
  EXPECT_EQ(RestoreTokenPath(nullptr, nullptr), "");

  // mkdtemp writes the name it chose over the X characters, so this must be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/zeltrak-token-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  const std::filesystem::path file = RestoreTokenPath(pattern, nullptr);
  EXPECT_EQ(LoadRestoreToken(file), "");  // none yet
  // The zeltrak folder does not exist yet in the new directory, so saving has to create it.
  ASSERT_TRUE(SaveRestoreToken(file, "6f1c-first"));
  // A second save replaces the first token and does not append to it.
  ASSERT_TRUE(SaveRestoreToken(file, "9a2d-second"));
  EXPECT_EQ(LoadRestoreToken(file), "9a2d-second");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask leaves only the permission bits. 0600 lets the owner alone read and write the token.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A token with a line break is refused, and the refusal must leave the stored one as it was.
  EXPECT_FALSE(SaveRestoreToken(file, "two\nlines"));
  EXPECT_EQ(LoadRestoreToken(file), "9a2d-second");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zeltrak::input::portal
