// The stop shortcut's grab on a real Xvfb: keys pressed through XTest by another client (as a
// person's keyboard or a sender's key command arrive) reach the grab, whichever extra
// modifiers and locks are on, and only the shortcut's own combination counts.

// gtest first: Xlib's None and Bool macros would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on
#include <poll.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>

#include "input/x11/X11StopGrab.h"
#include "input/x11/testing/PrivateXServer.h"

namespace zeltrak::input::x11 {
namespace {

using support::PrivateXServer;

// Another client's keyboard: presses the keys named, in order, and releases them newest first.
class Keyboard {
 public:
  explicit Keyboard(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~Keyboard() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }
  void Chord(std::initializer_list<KeySym> keys) {
    for (const KeySym key : keys) Send(key, true);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) Send(*key, false);
    XSync(display_, False);
  }
  void Send(KeySym key, bool down) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), down ? True : False, 0);
  }
  void Sync() { XSync(display_, False); }
  // NumLock, CapsLock and Mod5 (where AltGr sits) locked on or off.
  void Locks(bool on) {
    const unsigned all = LockMask | Mod2Mask | Mod5Mask;
    XkbLockModifiers(display_, XkbUseCoreKbd, all, on ? all : 0);
    XSync(display_, False);
  }
  Display* display() { return display_; }

 private:
  Display* display_;
};

// The presses the grab reads within `ms`, counting until `expected` arrived.
int PressesWithin(X11StopGrab& grab, int expected, int ms = 2000) {
  int presses = grab.TakePresses();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (presses < expected && std::chrono::steady_clock::now() < until) {
    pollfd fd{grab.Fd(), POLLIN, 0};
    poll(&fd, 1, 50);
    presses += grab.TakePresses();
  }
  return presses;
}

class X11StopGrabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.error();
    std::string error;
    grab = X11StopGrab::Open(server.display().c_str(), error);
    ASSERT_NE(grab, nullptr) << error;
    ASSERT_TRUE(keyboard.ok());
  }
  PrivateXServer server;
  std::unique_ptr<X11StopGrab> grab;
  Keyboard keyboard{server.display()};
};

TEST_F(X11StopGrabTest, OnlyTheShortcutsCombinationCountsWhateverElseIsHeldOrLocked) {
  ASSERT_EQ(grab->Grab(kDefaultStopShortcut), "");
  const struct {
    const char* what;
    std::initializer_list<KeySym> keys;
    bool locks;
    bool counts;
  } cases[] = {
      {"Ctrl+Shift+Pause", {XK_Control_L, XK_Shift_L, XK_Pause}, false, true},
      {"right-hand modifiers", {XK_Control_R, XK_Shift_R, XK_Pause}, false, true},
      {"with NumLock, CapsLock and Mod5 on", {XK_Control_L, XK_Shift_L, XK_Pause}, true, true},
      {"with Alt held as well", {XK_Alt_L, XK_Control_L, XK_Shift_L, XK_Pause}, false, true},
      {"with Super held as well", {XK_Super_L, XK_Control_L, XK_Shift_L, XK_Pause}, true, true},
      {"Pause alone", {XK_Pause}, false, false},
      {"Ctrl+Pause", {XK_Control_L, XK_Pause}, false, false},
      {"Shift+Pause, locks on", {XK_Shift_L, XK_Pause}, true, false},
      {"Ctrl+Shift+P", {XK_Control_L, XK_Shift_L, XK_P}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    keyboard.Locks(c.locks);
    keyboard.Chord(c.keys);
    // The real shortcut after it: once that is read, the case's own press would have been too.
    keyboard.Locks(false);
    keyboard.Chord({XK_Control_L, XK_Shift_L, XK_Pause});
    EXPECT_EQ(PressesWithin(*grab, c.counts ? 2 : 1), c.counts ? 2 : 1);
  }
}

TEST_F(X11StopGrabTest, AShortcutChangedOrTurnedOffIsLetGo) {
  ASSERT_EQ(grab->Grab(StopShortcut{kStopCtrl | kStopAlt, 'S'}), "");
  keyboard.Chord({XK_Control_L, XK_Alt_L, XK_s});
  EXPECT_EQ(PressesWithin(*grab, 1), 1);

  ASSERT_EQ(grab->Grab(StopShortcut{kStopMeta, 0x7B}), "");  // Meta+F12
  keyboard.Chord({XK_Control_L, XK_Alt_L, XK_s});
  keyboard.Chord({XK_Super_L, XK_F12});
  EXPECT_EQ(PressesWithin(*grab, 2, 500), 1);

  ASSERT_EQ(grab->Grab(std::nullopt), "");
  keyboard.Chord({XK_Super_L, XK_F12});
  EXPECT_EQ(PressesWithin(*grab, 1, 300), 0);
}

TEST_F(X11StopGrabTest, AfterAPressTheKeyboardIsFreeWhileTheKeyIsStillDown) {
  // Releases sent after the stop must reach the focused window, not the grab's connection.
  ASSERT_EQ(grab->Grab(kDefaultStopShortcut), "");
  keyboard.Send(XK_Control_L, true);
  keyboard.Send(XK_Shift_L, true);
  keyboard.Send(XK_Pause, true);
  keyboard.Sync();
  ASSERT_EQ(PressesWithin(*grab, 1), 1);
  const Window root = DefaultRootWindow(keyboard.display());
  EXPECT_EQ(XGrabKeyboard(keyboard.display(), root, False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XUngrabKeyboard(keyboard.display(), CurrentTime);
  keyboard.Send(XK_Pause, false);
  keyboard.Send(XK_Shift_L, false);
  keyboard.Send(XK_Control_L, false);
  keyboard.Sync();
}

TEST_F(X11StopGrabTest, KeysAnotherProgramHoldsAreSaid) {
  const Window root = DefaultRootWindow(keyboard.display());
  XGrabKey(keyboard.display(), XKeysymToKeycode(keyboard.display(), XK_Pause),
           ControlMask | ShiftMask, root, True, GrabModeAsync, GrabModeAsync);
  keyboard.Sync();
  EXPECT_EQ(grab->Grab(kDefaultStopShortcut), "another program holds these keys");
  // Another shortcut is free.
  EXPECT_EQ(grab->Grab(StopShortcut{kStopCtrl | kStopAlt, 'S'}), "");
}

TEST_F(X11StopGrabTest, TheGrabFollowsAKeyMovedToAnotherKeyCode) {
  ASSERT_EQ(grab->Grab(StopShortcut{kStopCtrl | kStopShift, 0x7B}), "");  // Ctrl+Shift+F12
  // Move F12 to a key code of its own, as a keymap change or a remapping client does.
  Display* display = keyboard.display();
  int low = 0, high = 0;
  XDisplayKeycodes(display, &low, &high);
  const KeyCode old = XKeysymToKeycode(display, XK_F12);
  KeySym none = NoSymbol;
  KeySym f12 = XK_F12;
  KeyCode spare = 0;
  for (int code = high; code >= low && spare == 0; --code) {
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(code), 1, &per);
    bool empty = true;
    for (int i = 0; i < per; ++i) empty = empty && syms[i] == NoSymbol;
    XFree(syms);
    if (empty) spare = static_cast<KeyCode>(code);
  }
  ASSERT_NE(spare, 0);
  if (old != 0) XChangeKeyboardMapping(display, old, 1, &none, 1);
  XChangeKeyboardMapping(display, spare, 1, &f12, 1);
  keyboard.Sync();
  // The grab reads the mapping change the next time its socket is read.
  PressesWithin(*grab, 1, 300);
  keyboard.Chord({XK_Control_L, XK_Shift_L, XK_F12});
  EXPECT_EQ(XKeysymToKeycode(display, XK_F12), spare);
  EXPECT_EQ(PressesWithin(*grab, 1), 1);
}

}  // namespace
}  // namespace zeltrak::input::x11
