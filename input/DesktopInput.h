#pragma once
// The desktop services the commands and the status lines call. Coordinates are desktop
// pixels with the primary display's top-left corner at (0, 0). Every call returns at once.

#include <cstdint>
#include <string>

namespace zeltrak::input {

// One press or release of a mouse button.
enum class MouseAction : std::uint8_t { LeftDown, LeftUp, RightDown, RightUp };

enum class MouseButton : std::uint8_t { Left, Right };

// The button an action moves, whether it presses it, and the action that lets it go: what a
// backend needs to translate the action into its own button numbers.
constexpr MouseButton ButtonOf(MouseAction action) {
  return action == MouseAction::LeftDown || action == MouseAction::LeftUp ? MouseButton::Left
                                                                          : MouseButton::Right;
}
constexpr bool Presses(MouseAction action) {
  return action == MouseAction::LeftDown || action == MouseAction::RightDown;
}
constexpr MouseAction ReleaseOf(MouseButton button) {
  return button == MouseButton::Left ? MouseAction::LeftUp : MouseAction::RightUp;
}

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
  // MapVirtualKeyA(code, MAPVK_VK_TO_VSC): 0 where there is no scan code.
  virtual std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) = 0;

  virtual std::int32_t ScreenWidth() = 0;
  virtual std::int32_t ScreenHeight() = 0;
  virtual std::int32_t MonitorCount() = 0;
  virtual bool MouseWheelPresent() = 0;

  // Pushes queued requests out to the desktop; called once per drained batch of datagrams.
  virtual void Flush() {}
};

}  // namespace zeltrak::input
