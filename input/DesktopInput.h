#pragma once
// The desktop services the commands and the status lines call. Coordinates are desktop
// pixels with the primary display's top-left corner at (0, 0). Every call returns at once.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zeltrak::input {

// One press or release of a mouse button: each button's press, then its release.
enum class MouseAction : std::uint8_t {
  LeftDown,
  LeftUp,
  RightDown,
  RightUp,
  MiddleDown,
  MiddleUp,
  BackDown,  // the side buttons: back (thumb, towards the user) and forward
  BackUp,
  ForwardDown,
  ForwardUp,
};

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward };
inline constexpr int kMouseButtonCount = 5;

// The button an action moves, whether it presses it, and the action that lets it go: what a
// backend needs to translate the action into its own button numbers.
constexpr MouseButton ButtonOf(MouseAction action) {
  return static_cast<MouseButton>(static_cast<int>(action) / 2);
}
constexpr bool Presses(MouseAction action) { return static_cast<int>(action) % 2 == 0; }
constexpr MouseAction PressOf(MouseButton button) {
  return static_cast<MouseAction>(static_cast<int>(button) * 2);
}
constexpr MouseAction ReleaseOf(MouseButton button) {
  return static_cast<MouseAction>(static_cast<int>(button) * 2 + 1);
}

// The two scroll wheels. Amounts are in 120ths of a notch, the unit Windows, Wayland and the
// kernel's high-resolution wheel share; positive scrolls up (away from the user) or right.
enum class ScrollAxis : std::uint8_t { Vertical, Horizontal };
inline constexpr std::int32_t kWheelUnitsPerNotch = 120;

// A box on the desktop, in the coordinates SetCursorPos takes.
struct DesktopRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const DesktopRect&, const DesktopRect&) = default;
};

// Whether a key goes down or comes up.
enum class KeyAction : std::uint8_t { Down, Up };

struct CursorPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const CursorPoint&, const CursorPoint&) = default;
};

// The outcome of a cursor-position read; on failure the system's error code and message.
struct CursorReading {
  bool ok = false;
  CursorPoint position;
  int errorCode = 0;
  std::string errorMessage;

  // A read that succeeded with this position.
  static CursorReading At(CursorPoint where) { return {true, where, 0, {}}; }
};

class DesktopInput {
 public:
  virtual ~DesktopInput() = default;

  virtual CursorReading ReadCursorPos() = 0;
  // Values off the desktop are kept on it by the backend, as the desktop would.
  virtual void SetCursorPos(std::int32_t x, std::int32_t y) = 0;
  virtual void MouseEvent(MouseAction action) = 0;
  virtual void KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode, KeyAction action) = 0;
  // Scrolls by `units` (kWheelUnitsPerNotch a notch). A desktop without fine scrolling keeps
  // the fraction of a notch until later calls make it whole.
  virtual void MouseWheel(ScrollAxis axis, std::int32_t units) = 0;
  // Types the characters as text, whatever the keyboard layout; each goes down and up at once.
  virtual void TypeText(std::u32string_view text) = 0;
  // MapVirtualKeyA(code, MAPVK_VK_TO_VSC): 0 where there is no scan code.
  virtual std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) = 0;

  virtual std::int32_t ScreenWidth() = 0;
  virtual std::int32_t ScreenHeight() = 0;
  virtual std::int32_t MonitorCount() = 0;
  virtual bool MouseWheelPresent() = 0;
  // Monitor `number` (1-based) of the desktop's monitors ordered left to right, then top to
  // bottom by their top-left corners; nothing when there is no such monitor.
  virtual std::optional<DesktopRect> MonitorRect(std::int32_t number) = 0;

  // Pushes queued requests out to the desktop; called once per drained batch of datagrams.
  virtual void Flush() {}

  // Work a backend has to hold back (text waiting until the desktop's clients have read the
  // keys before it) goes on in ContinueHeldBack, which the backend asks for through the
  // request it was given: a call in `ms` milliseconds, from the caller's event loop, so that
  // nothing blocks meanwhile. Without a request the work goes on at the backend's next use.
  using CallRequest = std::function<void(int ms)>;
  virtual void SetCallRequest(CallRequest /*request*/) {}
  virtual void ContinueHeldBack() {}
};

}  // namespace zeltrak::input
