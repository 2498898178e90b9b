#include "input/x11/X11Desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "input/MonitorOrder.h"
#include "input/UsScanCodes.h"
#include "input/WheelNotches.h"
#include "input/x11/SpareKeys.h"
#include "input/x11/VirtualKeySyms.h"

namespace zeltrak::input::x11 {
namespace {

// X's logical buttons in the order of MouseButton: left, right, middle, back, forward.
constexpr std::array<unsigned int, kMouseButtonCount> kButtons{1, 3, 2, 8, 9};
// Longest time the backend goes without reading the connection while it is used.
constexpr int kReadEveryMs = 200;

struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

std::int32_t ClampTo(std::int64_t value, std::int32_t last) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::max(last, 0)));
}

class X11Desktop final : public DesktopInput {
 public:
  X11Desktop(Display* display, bool hasRandr, int randrEventBase)
      : display_(display),
        screen_(DefaultScreen(display)),
        root_(RootWindow(display, screen_)),
        hasRandr_(hasRandr),
        randrEventBase_(randrEventBase),
        xcb_(XGetXCBConnection(display)) {
    // Resolution and monitor changes arrive as events, so the geometry needs no round trip per
    // command. Monitor changes come only as a new configuration of the root window.
    XSelectInput(display_, root_, StructureNotifyMask);
    if (hasRandr_) {
      XRRSelectInput(display_, root_,
                     RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
  }

  ~X11Desktop() override {
    spareKeys_.Restore(display_);
    XCloseDisplay(display_);
  }

  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  CursorReading ReadCursorPos() override {
    CursorReading reading;
    Window rootReturn = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask)) {
      // The pointer is on another X screen of this display; X gives no error number for that.
      reading.errorCode = 0;
      reading.errorMessage = "XQueryPointer: the pointer is on another screen";
      return reading;
    }
    const Rect& primary = Geometry().primary;
    reading.ok = true;
    reading.position = {rootX - primary.x, rootY - primary.y};
    return reading;
  }

  void SetCursorPos(std::int32_t x, std::int32_t y) override {
    const DesktopGeometry& geometry = Geometry();
    // The protocol carries 16-bit coordinates, which would wrap; the desktop stops a move at
    // its last pixel instead.
    const std::int32_t rootX =
        ClampTo(std::int64_t{x} + geometry.primary.x, geometry.root.width - 1);
    const std::int32_t rootY =
        ClampTo(std::int64_t{y} + geometry.primary.y, geometry.root.height - 1);
    // Straight through xcb: a batch of moves then ends with a plain flush (below). X screens
    // end at 32767, so the clamped coordinates fit the request's 16 bits.
    xcb_warp_pointer(xcb_, XCB_NONE, static_cast<xcb_window_t>(root_), 0, 0, 0, 0,
                     static_cast<std::int16_t>(rootX), static_cast<std::int16_t>(rootY));
  }

  void MouseEvent(MouseAction action) override {
    xlibQueued_ = true;
    XTestFakeButtonEvent(display_, kButtons[static_cast<std::size_t>(ButtonOf(action))],
                         Presses(action) ? True : False, CurrentTime);
  }

  void KeybdEvent(std::uint8_t virtualKey, std::uint8_t /*scanCode*/,
                  KeyAction action) override {
    // X addresses keys by keycode; the scan code has no meaning here.
    const unsigned long keysym = KeySymOfVirtualKey(virtualKey);
    if (keysym == NoSymbol) return;
    xlibQueued_ = true;
    TakeEvents();  // a keymap change must be seen before the look-up
    // Xlib searches the unshifted symbols of all keys before the shifted ones, so a symbol
    // that is also the shifted level of another key ("less" on the comma key) finds its own.
    const KeyCode keycode = XKeysymToKeycode(display_, keysym);
    if (keycode == 0) return;  // no key gives it in the present keymap
    XTestFakeKeyEvent(display_, keycode, action == KeyAction::Up ? False : True, CurrentTime);
  }

  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) override { return UsScanCodeOf(code); }

  std::int32_t ScreenWidth() override { return Geometry().primary.width; }
  std::int32_t ScreenHeight() override { return Geometry().primary.height; }
  std::int32_t MonitorCount() override { return Geometry().monitorCount; }

  // X has no "wheel present" flag: a wheel reaches clients as presses of the logical buttons 4
  // (up) and 5 (down), so a pointer whose button map yields both can scroll.
  bool MouseWheelPresent() override {
    unsigned char map[256];
    const int count = XGetPointerMapping(display_, map, sizeof map);
    bool up = false;
    bool down = false;
    for (int i = 0; i < count; ++i) {
      up = up || map[i] == 4;
      down = down || map[i] == 5;
    }
    return up && down;
  }

  // The end of a batch. Xlib keeps its own requests until its flush, and then reads what the
  // server sent, two failed reads when nothing came; a batch of moves alone goes out with
  // xcb's flush, which only writes (Xlib handed over what it held when the first move went).
  // The server's events are then read by TakeEvents within kReadEveryMs.
  void Flush() override {
    if (!xlibQueued_) {
      xcb_flush(xcb_);
      return;
    }
    XFlush(display_);
    xlibQueued_ = false;
    lastRead_ = std::chrono::steady_clock::now();
  }

  // X scrolls in whole notches, clicks of the buttons 4 and 5 (up, down) and 6 and 7 (left,
  // right): the fraction of a notch waits for the next scroll in the same axis.
  void MouseWheel(ScrollAxis axis, std::int32_t units) override {
    xlibQueued_ = true;
    const bool vertical = axis == ScrollAxis::Vertical;
    const std::int32_t notches = (vertical ? verticalNotches_ : horizontalNotches_).Add(units);
    const unsigned int button = vertical ? (notches > 0 ? 4 : 5) : (notches > 0 ? 7 : 6);
    for (std::int32_t i = 0; i < notches || i < -notches; ++i) Click(button);
  }

  // A character the layout has on a key, plain or with Shift, is typed on that key; the others
  // on spare key codes lent their keysyms (SpareKeys), of which a keymap has few. All mapping
  // changes of a text go out before its keys, so a client that reads the keymap late still
  // reads the right one; lending a key twice in one text would break that, so the characters
  // past the spare keys are left out.
  void TypeText(std::u32string_view text) override {
    xlibQueued_ = true;
    TakeEvents();
    spareKeys_.Survey(display_);
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    std::vector<TypedKey> round;
    round.reserve(text.size());
    for (const char32_t character : text) {
      const KeySym keysym = KeySymOfCharacter(character);
      TypedKey key{XKeysymToKeycode(display_, keysym), false};
      if (key.keycode != 0 && XkbKeycodeToKeysym(display_, key.keycode, 0, 0) != keysym) {
        key.shifted = shift != 0 && XkbKeycodeToKeysym(display_, key.keycode, 0, 1) == keysym;
        if (!key.shifted) key.keycode = 0;  // on a level beyond Shift: AltGr and the like
      }
      if (key.keycode == 0) {
        const int spare = spareKeys_.KeyFor(display_, keysym);
        if (spare == SpareKeys::kRoundFull) {
          SayTooManyLacking();
          continue;
        }
        if (spare == 0) continue;  // no spare key at all: said on standard error
        key.keycode = static_cast<KeyCode>(spare);
      }
      round.push_back(key);
    }
    TypeKeys(round, shift);
  }

  std::optional<DesktopRect> MonitorRect(std::int32_t number) override {
    return NthMonitor(Geometry().monitors, number);
  }

 private:
  struct DesktopGeometry {
    Rect root;
    Rect primary;
    std::int32_t monitorCount = 1;
    std::vector<DesktopRect> monitors;  // relative to the primary monitor's corner
  };

  void SayTooManyLacking() {
    if (saidTooManyLacking_) return;
    saidTooManyLacking_ = true;
    std::fprintf(stderr,
                 "zeltrak: /KEY/TEXT: a message has more different characters that the keyboard "
                 "layout lacks than the keymap has spare key codes; the rest are left out\n");
  }

  struct TypedKey {
    KeyCode keycode;
    bool shifted;
  };

  void TypeKeys(const std::vector<TypedKey>& keys, KeyCode shift) {
    for (const TypedKey& key : keys) {
      if (key.shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
      XTestFakeKeyEvent(display_, key.keycode, True, CurrentTime);
      XTestFakeKeyEvent(display_, key.keycode, False, CurrentTime);
      if (key.shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    }
  }

  void Click(unsigned int button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
  }

  // The geometry as of the last configuration event read; re-read only after a change.
  const DesktopGeometry& Geometry() {
    TakeEvents();
    if (geometryStale_) {
      geometry_ = ReadGeometry();
      geometryStale_ = false;
    }
    return geometry_;
  }

  DesktopGeometry ReadGeometry() const {
    DesktopGeometry g;
    g.root = {0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
    g.primary = g.root;
    g.monitors = {{0, 0, g.root.width, g.root.height}};
    if (!hasRandr_) return g;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display_, root_, True, &count);
    if (monitors == nullptr) return g;
    g.monitorCount = std::max(count, 1);
    for (int i = 0; i < count; ++i) {
      if (monitors[i].primary) {
        g.primary = {monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
        break;
      }
    }
    if (count > 0) g.monitors.clear();
    for (int i = 0; i < count; ++i) {
      g.monitors.push_back({monitors[i].x - g.primary.x, monitors[i].y - g.primary.y,
                            monitors[i].width, monitors[i].height});
    }
    XRRFreeMonitors(monitors);
    return g;
  }

  // Handles the events the server sent. Reading the connection costs system calls (failed
  // reads, mostly), and Xlib's flush reads it anyway; so only what Xlib already read is
  // handled here, unless nothing was read for kReadEveryMs (moves alone, or a status tick
  // between batches).
  void TakeEvents() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRead_ >= std::chrono::milliseconds(kReadEveryMs)) {
      lastRead_ = now;
      HandleEvents(QueuedAfterReading);
    } else {
      HandleEvents(QueuedAlready);
    }
  }

  // Without blocking and without flushing our own requests, so queued input is not pushed out
  // before the batch's Flush.
  void HandleEvents(int mode) {
    while (XEventsQueued(display_, mode) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
      } else if (event.type == ConfigureNotify ||
                 (hasRandr_ && (event.type == randrEventBase_ + RRScreenChangeNotify ||
                                event.type == randrEventBase_ + RRNotify))) {
        XRRUpdateConfiguration(&event);
        geometryStale_ = true;
      }
    }
  }

  Display* display_;
  int screen_;
  Window root_;
  bool hasRandr_;
  int randrEventBase_;
  xcb_connection_t* xcb_;  // the same connection, for the moves
  // Requests may wait in Xlib's buffer: buttons, keys, text, the wheel since the last flush.
  bool xlibQueued_ = true;
  bool geometryStale_ = true;
  DesktopGeometry geometry_;
  SpareKeys spareKeys_;
  bool saidTooManyLacking_ = false;
  WheelNotches verticalNotches_;
  WheelNotches horizontalNotches_;
  std::chrono::steady_clock::time_point lastRead_;  // the epoch: the first use reads
};

}  // namespace

std::unique_ptr<DesktopInput> OpenX11Desktop(const char* displayName) {
  Display* display = XOpenDisplay(displayName);
  if (display == nullptr) return nullptr;
  int xtestEvent = 0;
  int xtestError = 0;
  int xtestMajor = 0;
  int xtestMinor = 0;
  if (!XTestQueryExtension(display, &xtestEvent, &xtestError, &xtestMajor, &xtestMinor)) {
    XCloseDisplay(display);
    return nullptr;
  }
  int randrEvent = 0;
  int randrError = 0;
  int randrMajor = 0;
  int randrMinor = 0;
  // Monitors are listed from RandR 1.5 on.
  const bool hasRandr = XRRQueryExtension(display, &randrEvent, &randrError) &&
                        XRRQueryVersion(display, &randrMajor, &randrMinor) &&
                        (randrMajor > 1 || (randrMajor == 1 && randrMinor >= 5));
  return std::make_unique<X11Desktop>(display, hasRandr, randrEvent);
}

}  // namespace zeltrak::input::x11
