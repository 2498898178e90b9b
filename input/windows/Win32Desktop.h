#pragma once
// The desktop backend for Windows: the user32 services, called as they are named.

#include <memory>

#include "input/DesktopInput.h"

namespace zeltrak::input::windows {

class Win32Desktop final : public DesktopInput {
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
};

std::unique_ptr<DesktopInput> OpenWin32Desktop();

}  // namespace zeltrak::input::windows
