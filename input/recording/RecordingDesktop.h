#pragma once
// A desktop that only remembers what it was asked to do: for tests and for dry runs that must
// leave the real cursor and keyboard alone.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "input/DesktopInput.h"

namespace zeltrak::input {

struct DesktopCall {
  enum class Kind {
    kReadCursorPos,
    kSetCursorPos,
    kMouseEvent,
    kKeybdEvent,
    kMapVirtualKey,
    kScreenWidth,
    kScreenHeight,
    kMonitorCount,
    kMouseWheelPresent,
    kMouseWheel,
    kTypeCharacter,
    kMonitorRect,
  };

  Kind kind = Kind::kReadCursorPos;
  // SetCursorPos: x, y. MouseEvent: mouse. KeybdEvent: virtual key, scan code, key.
  // MapVirtualKey: the code asked about. MouseWheel: the ScrollAxis, the units.
  // TypeCharacter: the character. MonitorRect: the number asked about.
  std::int64_t first = 0;
  std::int64_t second = 0;
  MouseAction mouse = MouseAction::LeftDown;
  KeyAction key = KeyAction::Down;

  // True for the calls that change the desktop (moves, buttons, keys).
  bool IsAction() const;
  // The Windows call it stands for, e.g. "SetCursorPos(960, 540)" or "keybd_event(65, 30, 0)".
  std::string ToString() const;

  friend bool operator==(const DesktopCall&, const DesktopCall&) = default;
};

class RecordingDesktop : public DesktopInput {
 public:
  CursorReading ReadCursorPos() override;
  void SetCursorPos(std::int32_t x, std::int32_t y) override;
  void MouseEvent(MouseAction action) override;
  void KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode, KeyAction action) override;
  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) override;
  std::int32_t ScreenWidth() override;
  std::int32_t ScreenHeight() override;
  std::int32_t MonitorCount() override;
  bool MouseWheelPresent() override;
  void MouseWheel(ScrollAxis axis, std::int32_t units) override;
  // One call per character.
  void TypeText(std::u32string_view text) override;
  std::optional<DesktopRect> MonitorRect(std::int32_t number) override;

  void SetScreenSize(std::int32_t width, std::int32_t height);
  void SetMonitorCount(std::int32_t count) { monitorCount_ = count; }
  void SetMouseWheelPresent(bool present) { mouseWheel_ = present; }
  // The monitors, in any order; without this, one monitor the size of the screen.
  void SetMonitors(std::vector<DesktopRect> monitors) { monitors_ = std::move(monitors); }
  // Places the cursor directly, as the user's hand would; not recorded.
  void PlaceCursor(CursorPoint position) { cursor_ = position; }
  // Makes every later cursor read fail with this code and message; false makes them succeed.
  void SetCursorReadFailure(bool fail, int errorCode = 0, std::string errorMessage = {});

  CursorPoint Cursor() const { return cursor_; }
  const std::vector<DesktopCall>& Calls() const { return calls_; }
  // Only the calls that change the desktop, in order.
  std::vector<DesktopCall> Actions() const;
  void ClearCalls() { calls_.clear(); }

 private:
  std::vector<DesktopCall> calls_;
  std::int32_t width_ = 1920;
  std::int32_t height_ = 1080;
  std::int32_t monitorCount_ = 1;
  bool mouseWheel_ = true;
  std::vector<DesktopRect> monitors_;
  CursorPoint cursor_;
  bool readFails_ = false;
  int readErrorCode_ = 0;
  std::string readErrorMessage_;
};

}  // namespace zeltrak::input
