// The X11 backend against a real Xvfb: what it does is read back from the server, and the
// button and key events are received by a real window.

// gtest first: Xlib's None and Bool macros would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/Xrandr.h>
// clang-format on
#include <poll.h>
#include <string.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "input/x11/X11Desktop.h"
#include "input/x11/testing/PrivateXServer.h"

namespace zeltrak::input::x11 {
namespace {

using support::PrivateXServer;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// What a window saw: the kind of event, the button or the XKB name of the key.
struct SeenEvent {
  int type = 0;
  std::string what;
  bool operator==(const SeenEvent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SeenEvent& e) {
  const char* names[] = {"", "", "KeyPress", "KeyRelease", "ButtonPress", "ButtonRelease"};
  return os << (e.type >= 2 && e.type <= 5 ? names[e.type] : "other") << " " << e.what;
}

// A full-screen window that holds the keyboard focus and reports what reaches it.
class Observer {
 public:
  explicit Observer(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (display_ == nullptr) return;
    const Window root = DefaultRootWindow(display_);
    window_ = XCreateSimpleWindow(display_, root, 0, 0, 1920, 1080, 0, 0, 0);
    XSelectInput(
        display_, window_,
        KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    XMapWindow(display_, window_);
    XEvent ev;
    do XNextEvent(display_, &ev);
    while (ev.type != MapNotify);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
    names_ = XkbGetMap(display_, 0, XkbUseCoreKbd);
    XkbGetNames(display_, XkbKeyNamesMask, names_);
  }
  ~Observer() {
    if (display_ == nullptr) return;
    XkbFreeKeyboard(names_, 0, True);
    XCloseDisplay(display_);
  }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  Display* display() const { return display_; }

  // The keysyms of the key presses that arrive within `ms`, read as a client reads them: from
  // the keymap of the moment each press is handled.
  std::vector<KeySym> PressedKeysyms(int ms) {
    std::vector<KeySym> pressed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      while (XPending(display_) > 0) {
        XEvent ev;
        XNextEvent(display_, &ev);
        if (ev.type == MappingNotify) XRefreshKeyboardMapping(&ev.xmapping);
        if (ev.type == KeyPress) pressed.push_back(XLookupKeysym(&ev.xkey, 0));
      }
      pollfd pfd{ConnectionNumber(display_), POLLIN, 0};
      poll(&pfd, 1, 2);
    }
    return pressed;
  }

  // The next key or button event, waiting at most timeoutMs for it.
  std::optional<SeenEvent> Next(int timeoutMs = 2000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
      while (XPending(display_) > 0) {
        XEvent ev;
        XNextEvent(display_, &ev);
        if (ev.type == KeyPress || ev.type == KeyRelease) {
          return SeenEvent{ev.type, KeyName(ev.xkey.keycode)};
        }
        if (ev.type == ButtonPress || ev.type == ButtonRelease) {
          return SeenEvent{ev.type, std::to_string(ev.xbutton.button)};
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd pfd{ConnectionNumber(display_), POLLIN, 0};
      poll(&pfd, 1, static_cast<int>(left.count()));
    }
  }

 private:
  std::string KeyName(unsigned keycode) const {
    const char* name = names_->names->keys[keycode].name;
    return std::string(name, strnlen(name, XkbKeyNameLength));
  }

  Display* display_;
  Window window_ = 0;
  XkbDescPtr names_ = nullptr;
};

class X11DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new PrivateXServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server_->ok()) << server_->error();
    desktop_ = OpenX11Desktop(server_->display().c_str());
    ASSERT_NE(desktop_, nullptr);
  }

  static PrivateXServer* server_;
  std::unique_ptr<DesktopInput> desktop_;
};

PrivateXServer* X11DesktopTest::server_ = nullptr;

TEST(OpenX11DesktopTest, ADisplayThatCannotBeOpenedGivesNoBackend) {
  EXPECT_EQ(OpenX11Desktop(":65000"), nullptr);
}

TEST_F(X11DesktopTest, ScreenIsTheDefaultScreenWithOneMonitor) {
  EXPECT_EQ(desktop_->ScreenWidth(), 1920);
  EXPECT_EQ(desktop_->ScreenHeight(), 1080);
  EXPECT_EQ(desktop_->MonitorCount(), 1);
}

TEST_F(X11DesktopTest, CursorMovesStayOnTheDesktop) {
  struct Case {
    std::int32_t x, y;
    CursorPoint expected;
  };
  const Case cases[] = {
      {100, 200, {100, 200}},     {0, 0, {0, 0}},
      {1919, 1079, {1919, 1079}}, {1920, 1080, {1919, 1079}},  // one past the last pixel
      {-1, -7, {0, 0}},           {65536 + 10, 65536 + 20, {1919, 1079}},  // would wrap
      {1465032704, 5, {1919, 5}}, {kMax, kMin, {1919, 0}},
      {kMin, kMax, {0, 1079}},    {-65536 + 30, 40, {0, 40}},
  };
  for (const Case& c : cases) {
    desktop_->SetCursorPos(c.x, c.y);
    const CursorReading reading = desktop_->ReadCursorPos();
    ASSERT_TRUE(reading.ok) << reading.errorMessage;
    EXPECT_EQ(reading.position, c.expected) << "SetCursorPos(" << c.x << ", " << c.y << ")";
  }
}

// Batches of moves alone end with a flush of their own; another client must see each one
// without our connection being used again.
TEST_F(X11DesktopTest, EachBatchOfMovesReachesTheServerAtItsFlush) {
  Display* other = XOpenDisplay(server_->display().c_str());
  ASSERT_NE(other, nullptr);
  for (const CursorPoint target : {CursorPoint{5, 6}, CursorPoint{300, 400}, CursorPoint{7, 8}}) {
    desktop_->SetCursorPos(target.x, target.y);
    desktop_->Flush();
    // The server may take the other client's question first; a move held back never comes.
    CursorPoint seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    do {
      Window root = 0;
      Window child = 0;
      int winX = 0;
      int winY = 0;
      unsigned mask = 0;
      XQueryPointer(other, DefaultRootWindow(other), &root, &child, &seen.x, &seen.y, &winX,
                    &winY, &mask);
    } while (seen != target && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(seen, target);
  }
  XCloseDisplay(other);
}

TEST_F(X11DesktopTest, ButtonActionsReachAWindowAsPressesAndReleases) {
  Observer observer(server_->display());
  ASSERT_NE(observer.display(), nullptr);
  desktop_->SetCursorPos(500, 500);
  struct Case {
    MouseAction action;
    SeenEvent expected;
  };
  const Case cases[] = {
      {MouseAction::LeftDown, {ButtonPress, "1"}},
      {MouseAction::LeftUp, {ButtonRelease, "1"}},
      {MouseAction::RightDown, {ButtonPress, "3"}},
      {MouseAction::RightUp, {ButtonRelease, "3"}},
  };
  for (const Case& c : cases) {
    desktop_->MouseEvent(c.action);
    desktop_->Flush();
    EXPECT_EQ(observer.Next(), c.expected) << "action " << static_cast<int>(c.action);
  }
  // One action is one event: nothing else follows the last release.
  EXPECT_EQ(observer.Next(300), std::nullopt);
}

// Each virtual-key code must press the physical key a US keyboard has for it, named here by
// the XKB key names, which do not depend on the layout.
TEST_F(X11DesktopTest, VirtualKeysPressTheirUsKeys) {
  Observer observer(server_->display());
  ASSERT_NE(observer.display(), nullptr);
  struct Case {
    std::uint8_t vk;
    const char* key;
  };
  const Case cases[] = {
      {8, "BKSP"},   {9, "TAB"},    {13, "RTRN"},  {16, "LFSH"},  {17, "LCTL"},  {18, "LALT"},
      {19, "PAUS"},  {20, "CAPS"},  {27, "ESC"},   {32, "SPCE"},  {33, "PGUP"},  {34, "PGDN"},
      {35, "END"},   {36, "HOME"},  {37, "LEFT"},  {38, "UP"},    {39, "RGHT"},  {40, "DOWN"},
      {44, "PRSC"},  {45, "INS"},   {46, "DELE"},  {48, "AE10"},  {49, "AE01"},  {57, "AE09"},
      {65, "AC01"},  {81, "AD01"},  {90, "AB01"},  {91, "LWIN"},  {92, "RWIN"},  {93, "COMP"},
      {96, "KP0"},   {105, "KP9"},  {106, "KPMU"}, {107, "KPAD"}, {109, "KPSU"}, {111, "KPDV"},
      {112, "FK01"}, {123, "FK12"}, {144, "NMLK"}, {145, "SCLK"}, {160, "LFSH"}, {161, "RTSH"},
      {162, "LCTL"}, {163, "RCTL"}, {164, "LALT"}, {165, "RALT"}, {186, "AC10"}, {187, "AE12"},
      {188, "AB08"}, {189, "AE11"}, {190, "AB09"}, {191, "AB10"}, {192, "TLDE"}, {219, "AD11"},
      {220, "BKSL"}, {221, "AD12"}, {222, "AC11"}, {226, "LSGT"},
  };
  for (const Case& c : cases) {
    desktop_->KeybdEvent(c.vk, 0, KeyAction::Down);
    desktop_->KeybdEvent(c.vk, 0, KeyAction::Up);
    desktop_->Flush();
    EXPECT_EQ(observer.Next(), (SeenEvent{KeyPress, c.key})) << "vk " << int{c.vk};
    EXPECT_EQ(observer.Next(), (SeenEvent{KeyRelease, c.key})) << "vk " << int{c.vk};
  }
}

TEST_F(X11DesktopTest, CodesWithoutAKeySendNothing) {
  Observer observer(server_->display());
  ASSERT_NE(observer.display(), nullptr);
  // Mouse-button codes, unassigned and OEM-specific codes, and F13 and F24, whose keysyms no
  // key gives in Xvfb's keymap; each followed by a known key, so a stray event would arrive
  // before it.
  for (int code : {0, 1, 2, 4, 7, 10, 58, 64, 124, 135, 136, 200, 255}) {
    const auto vk = static_cast<std::uint8_t>(code);
    desktop_->KeybdEvent(vk, 30, KeyAction::Down);
    desktop_->KeybdEvent(65, 30, KeyAction::Down);
    desktop_->KeybdEvent(65, 30, KeyAction::Up);
    desktop_->Flush();
    EXPECT_EQ(observer.Next(), (SeenEvent{KeyPress, "AC01"})) << "vk " << int{vk};
    EXPECT_EQ(observer.Next(), (SeenEvent{KeyRelease, "AC01"})) << "vk " << int{vk};
  }
}

// The keysyms of every key code, as the server has them.
std::vector<KeySym> ServerKeymap(const std::string& display) {
  Display* admin = XOpenDisplay(display.c_str());
  if (admin == nullptr) return {};
  int first = 0;
  int last = 0;
  XDisplayKeycodes(admin, &first, &last);
  int perKey = 0;
  KeySym* map = XGetKeyboardMapping(admin, static_cast<KeyCode>(first), last - first + 1, &perKey);
  std::vector<KeySym> all(map, map + static_cast<std::ptrdiff_t>(last - first + 1) * perKey);
  XFree(map);
  XCloseDisplay(admin);
  return all;
}

// More characters the layout lacks than the keymap has spare key codes, and a key after them:
// the ones past the spare codes wait for the call the backend asks for, and arrive in order,
// each as itself; at the end every lent code is empty again.
TEST_F(X11DesktopTest, TextPastTheSpareKeyCodesWaitsAndArrivesInOrder) {
  const std::vector<KeySym> before = ServerKeymap(server_->display());
  Observer observer(server_->display());
  ASSERT_NE(observer.display(), nullptr);
  int requested = -1;
  desktop_->SetCallRequest([&requested](int ms) { requested = ms; });
  std::u32string text;
  for (char32_t c = U'\u03B1'; c < U'\u03B1' + 24; ++c) text += c;  // Greek small letters
  text += U"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D\u5341";  // and ten CJK
  desktop_->TypeText(text);
  desktop_->KeybdEvent(13, 0, KeyAction::Down);  // Enter, which must come last
  desktop_->KeybdEvent(13, 0, KeyAction::Up);
  desktop_->Flush();
  std::vector<KeySym> seen = observer.PressedKeysyms(20);
  ASSERT_GT(requested, 0) << "the rest waits for a later call";
  ASSERT_LT(seen.size(), text.size()) << "a keymap has fewer spare codes than that";
  for (int calls = 0; requested > 0 && calls < 20; ++calls) {
    const int wait = requested;
    requested = -1;
    std::vector<KeySym> more = observer.PressedKeysyms(wait);
    seen.insert(seen.end(), more.begin(), more.end());
    desktop_->ContinueHeldBack();
  }
  EXPECT_EQ(requested, -1) << "nothing waits any more";
  std::vector<KeySym> more = observer.PressedKeysyms(200);
  seen.insert(seen.end(), more.begin(), more.end());
  std::vector<KeySym> expected;
  for (const char32_t c : text) expected.push_back(0x01000000 | c);
  expected.push_back(XK_Return);
  EXPECT_EQ(seen, expected);

  desktop_.reset();
  EXPECT_EQ(ServerKeymap(server_->display()), before) << "a lent key code stayed lent";
}

TEST_F(X11DesktopTest, WheelIsPresentWhileButtonsFourAndFiveAreMapped) {
  Display* admin = XOpenDisplay(server_->display().c_str());
  ASSERT_NE(admin, nullptr);
  unsigned char original[256];
  const int count = XGetPointerMapping(admin, original, sizeof original);
  ASSERT_GE(count, 5) << "Xvfb's pointer has wheel buttons";
  struct Case {
    int disabledButton;  // 0: none
    bool present;
  };
  for (const Case& c : {Case{0, true}, Case{4, false}, Case{5, false}, Case{3, true}}) {
    std::vector<unsigned char> map(original, original + count);
    if (c.disabledButton > 0) map[static_cast<std::size_t>(c.disabledButton - 1)] = 0;
    ASSERT_EQ(XSetPointerMapping(admin, map.data(), count), MappingSuccess);
    XSync(admin, False);
    EXPECT_EQ(desktop_->MouseWheelPresent(), c.present) << "button " << c.disabledButton;
  }
  XSetPointerMapping(admin, original, count);
  XCloseDisplay(admin);
}

// Coordinates count from the primary monitor's top-left corner, as on the desktop the
// commands were written for, while the clamping keeps to the whole root window.
TEST_F(X11DesktopTest, MonitorsFollowRandrAndCoordinatesFollowThePrimary) {
  Display* admin = XOpenDisplay(server_->display().c_str());
  ASSERT_NE(admin, nullptr);
  const Window root = DefaultRootWindow(admin);
  const std::int32_t serverMonitors = desktop_->MonitorCount();
  auto setMonitor = [&](const char* name, bool primary, int x, int width) {
    XRRMonitorInfo m{};
    m.name = XInternAtom(admin, name, False);
    m.primary = primary;
    m.x = x;
    m.y = 0;
    m.width = width;
    m.height = 1080;
    m.mwidth = width / 4;
    m.mheight = 270;
    m.noutput = 0;
    XRRSetMonitor(admin, root, &m);
  };
  setMonitor("LEFT", false, 0, 800);
  setMonitor("RIGHT", true, 800, 1120);
  XSync(admin, False);

  // A batch of moves alone does not read the connection: the change is read a moment later.
  desktop_->SetCursorPos(10, 10);
  desktop_->Flush();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(desktop_->MonitorCount(), serverMonitors + 2);
  EXPECT_EQ(desktop_->ScreenWidth(), 1120);
  EXPECT_EQ(desktop_->ScreenHeight(), 1080);
  // Numbered left to right, relative to the primary: the right-hand one comes last.
  EXPECT_EQ(desktop_->MonitorRect(serverMonitors + 2), (DesktopRect{0, 0, 1120, 1080}));
  EXPECT_EQ(desktop_->MonitorRect(serverMonitors + 3), std::nullopt);
  struct Case {
    std::int32_t x, y;
    CursorPoint expected;
  };
  for (const Case& c : {Case{0, 0, {0, 0}}, Case{-800, 10, {-800, 10}}, Case{-900, 10, {-800, 10}},
                        Case{1119, 0, {1119, 0}}, Case{1120, 0, {1119, 0}}}) {
    desktop_->SetCursorPos(c.x, c.y);
    const CursorReading reading = desktop_->ReadCursorPos();
    ASSERT_TRUE(reading.ok);
    EXPECT_EQ(reading.position, c.expected) << "SetCursorPos(" << c.x << ", " << c.y << ")";
  }
  Window pointerRoot = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int winX = 0;
  int winY = 0;
  unsigned mask = 0;
  XQueryPointer(admin, root, &pointerRoot, &child, &rootX, &rootY, &winX, &winY, &mask);
  EXPECT_EQ(rootX, 1919) << "the last move is at the root window's right edge";

  XRRDeleteMonitor(admin, root, XInternAtom(admin, "LEFT", False));
  XRRDeleteMonitor(admin, root, XInternAtom(admin, "RIGHT", False));
  XSync(admin, False);
  // Without a batch (a status tick while no datagram comes), it is read a moment later.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(desktop_->MonitorCount(), serverMonitors);
  EXPECT_EQ(desktop_->ScreenWidth(), 1920);
  XCloseDisplay(admin);
}

}  // namespace
}  // namespace zeltrak::input::x11
