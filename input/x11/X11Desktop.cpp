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
#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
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
// Most characters that may wait to be typed, and most waiting characters and keys together:
// a sender faster than the spare key codes come free is told so rather than held in memory.
constexpr std::size_t kMostWaitingCharacters = 16384;
constexpr std::size_t kMostWaiting = 65536;
// At the end, how long what still waits may take to be typed.
constexpr std::chrono::seconds kEndWait{1};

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
    FinishTyping();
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

  // Keys keep their place behind text that waits: "type this, then Enter" stays in that order.
  void KeybdEvent(std::uint8_t virtualKey, std::uint8_t /*scanCode*/,
                  KeyAction action) override {
    // X addresses keys by keycode; the scan code has no meaning here.
    if (!waiting_.empty()) PumpIfDue(SpareKeys::Clock::now());
    if (!waiting_.empty() && waiting_.size() < kMostWaiting) {
      waiting_.push_back({0, virtualKey, action});
      return;
    }
    SendKey(virtualKey, action);
  }

  void SendKey(std::uint8_t virtualKey, KeyAction action) {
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
  // on spare key codes lent their keysyms (SpareKeys), of which a keymap has few. A character
  // that finds none free waits, and the text and keys after it wait behind it, until one has
  // been read by the clients; the caller's event loop brings that about (ContinueHeldBack).
  void TypeText(std::u32string_view text) override {
    if (text.empty()) return;
    const auto now = SpareKeys::Clock::now();
    if (!waiting_.empty()) PumpIfDue(now);
    if (waitingCharacters_ + text.size() > kMostWaitingCharacters ||
        waiting_.size() + text.size() > kMostWaiting) {
      SayBehind(text.size());
      return;
    }
    const bool first = waiting_.empty();
    for (const char32_t character : text) waiting_.push_back({character, 0, KeyAction::Down});
    waitingCharacters_ += text.size();
    if (first) Pump(now);
  }

  void SetCallRequest(CallRequest request) override { callRequest_ = std::move(request); }

  void ContinueHeldBack() override {
    if (waiting_.empty()) return;
    Pump(SpareKeys::Clock::now());
    Flush();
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

  // A character, or (character 0) a key of KeybdEvent, waiting to be sent.
  struct Waiting {
    char32_t character;
    std::uint8_t virtualKey;
    KeyAction action;
  };

  struct TypedKey {
    KeyCode keycode;
    bool shifted;
    bool spare;  // a lent key code
  };

  // While text waits, a message that comes before a spare code is free only joins the queue:
  // a survey of the keymap per message would find nothing new.
  void PumpIfDue(SpareKeys::Clock::time_point now) {
    if (now >= due_) Pump(now);
  }

  // Sends what waits, in order, as far as key codes allow; asks for a later call for the rest.
  void Pump(SpareKeys::Clock::time_point now) {
    xlibQueued_ = true;
    if (waitingCharacters_ > 0) Survey(now);
    TakeEvents();  // after the survey's round trip, which may have read a new keymap's news
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    while (!waiting_.empty()) {
      const Waiting next = waiting_.front();
      if (next.character == 0) {
        SendKey(next.virtualKey, next.action);
      } else {
        const std::optional<TypedKey> key = KeyOfCharacter(next.character, shift, now);
        if (!key) break;  // waits for a spare key code
        if (key->keycode != 0) TypeKey(*key, shift);
        --waitingCharacters_;
      }
      waiting_.pop_front();
    }
    if (waiting_.empty()) {
      saidBehind_ = false;
      return;
    }
    // The time until a spare code is free counts from the delivery of its last key event.
    if (spareKeys_.AwaitsDelivery()) {
      XSync(display_, False);
      now = SpareKeys::Clock::now();
      spareKeys_.Delivered(now);
    }
    const auto free = spareKeys_.NextFree().value_or(now);
    due_ = free;
    if (!callRequest_) return;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(free - now).count();
    callRequest_(static_cast<int>(std::max<long long>(ms, 1)));
  }

  // The key that types the character now: keycode 0 when it cannot be typed at all; nothing
  // while it has to wait for a spare key code.
  std::optional<TypedKey> KeyOfCharacter(char32_t character, KeyCode shift,
                                         SpareKeys::Clock::time_point now) {
    const KeySym keysym = KeySymOfCharacter(character);
    if (const KeyCode lent = spareKeys_.Holding(keysym); lent != 0) {
      return TypedKey{lent, false, true};
    }
    // Xlib's copy of the keymap may still show what a spare code was lent before: those are
    // never taken for the layout's keys.
    const KeyCode own = XKeysymToKeycode(display_, keysym);
    if (own != 0 && !spareKeys_.IsSpare(own)) {
      if (XkbKeycodeToKeysym(display_, own, 0, 0) == keysym) return TypedKey{own, false, false};
      // Shift only: a level beyond it (AltGr and the like) gets a spare key instead.
      if (shift != 0 && XkbKeycodeToKeysym(display_, own, 0, 1) == keysym) {
        return TypedKey{own, true, false};
      }
    }
    const int spare = spareKeys_.Lend(keysym, now);
    if (spare == SpareKeys::kWait) return std::nullopt;
    if (spare == SpareKeys::kNone) {
      SayNoSpare();
      return TypedKey{0, false, false};
    }
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(display_, spare, 2, both, 1);
    return TypedKey{static_cast<KeyCode>(spare), false, true};
  }

  // Reads the keymap: a round trip, after which every key event sent before is delivered.
  void Survey(SpareKeys::Clock::time_point now) {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display_, &first, &last);
    int perKey = 0;
    KeySym* map =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perKey);
    keymap_.clear();
    if (map != nullptr) {
      for (int keycode = first; keycode <= last; ++keycode) {
        const KeySym* syms = map + static_cast<std::ptrdiff_t>(keycode - first) * perKey;
        keymap_.push_back({static_cast<KeyNumber>(keycode), perKey > 0 ? syms[0] : NoSymbol,
                           std::all_of(syms, syms + perKey, [](KeySym k) { return k == NoSymbol; })});
      }
      XFree(map);
    }
    spareKeys_.Surveyed(keymap_, now);
  }

  // At the end: what waits is typed for at most kEndWait, and every lent key code gets its
  // empty mapping back once the clients have read the keys typed on it.
  void FinishTyping() {
    callRequest_ = nullptr;
    const auto deadline = SpareKeys::Clock::now() + kEndWait;
    while (!waiting_.empty() && SpareKeys::Clock::now() < deadline) {
      Pump(SpareKeys::Clock::now());
      if (waiting_.empty()) break;
      const auto next = std::min(spareKeys_.NextFree().value_or(deadline), deadline);
      std::this_thread::sleep_until(next);
    }
    if (waitingCharacters_ > 0) {
      std::fprintf(stderr, "zeltrak: /KEY/TEXT: %zu characters were still to be typed at the end "
                           "and are left out\n", waitingCharacters_);
    }
    // Keys are never left out: a release must come.
    for (const Waiting& next : waiting_) {
      if (next.character == 0) SendKey(next.virtualKey, next.action);
    }
    waiting_.clear();
    waitingCharacters_ = 0;
    XSync(display_, False);
    spareKeys_.Delivered(SpareKeys::Clock::now());
    if (const auto quiet = spareKeys_.AllQuiet()) std::this_thread::sleep_until(*quiet);
    for (const KeyNumber keycode : spareKeys_.TakeLent()) {
      KeySym none[2] = {NoSymbol, NoSymbol};
      XChangeKeyboardMapping(display_, keycode, 2, none, 1);
    }
    XSync(display_, False);
  }

  void SayNoSpare() {
    if (saidNoSpare_) return;
    saidNoSpare_ = true;
    std::fprintf(stderr, "zeltrak: the X keymap has no spare key code; /KEY/TEXT types only "
                         "the characters of the keyboard layout\n");
  }

  void SayBehind(std::size_t length) {
    if (saidBehind_) return;
    saidBehind_ = true;
    std::fprintf(stderr,
                 "zeltrak: /KEY/TEXT: %zu characters are still waiting for spare key codes; a "
                 "message of %zu characters is left out, and others until they are typed\n",
                 waitingCharacters_, length);
  }

  void TypeKey(const TypedKey& key, KeyCode shift) {
    if (key.shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, key.keycode, True, CurrentTime);
    XTestFakeKeyEvent(display_, key.keycode, False, CurrentTime);
    if (key.shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    if (key.spare) spareKeys_.Pressed(key.keycode);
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
  std::vector<SpareKeys::KeyState> keymap_;  // kept for the next survey
  std::deque<Waiting> waiting_;
  std::size_t waitingCharacters_ = 0;
  SpareKeys::Clock::time_point due_;  // when a spare code is free for what waits
  CallRequest callRequest_;
  bool saidNoSpare_ = false;
  bool saidBehind_ = false;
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
