#pragma once
// The desktop narrowed to one of its monitors: the cursor commands' screen size is that
// monitor's, and their positions count from its top-left corner. Moves may still leave it;
// the desktop beneath keeps them on the desktop. While the monitor is missing (unplugged, or
// never there), the whole desktop stands in. Wraps whichever backend the program opened.

#include <cstdint>
#include <utility>

#include "input/DesktopInput.h"

namespace zeltrak::input {

class OneMonitorDesktop final : public DesktopInput {
 public:
  // `number` as MonitorRect counts, from 1.
  OneMonitorDesktop(DesktopInput& desktop, std::int32_t number)
      : desktop_(desktop), number_(number) {}

  CursorReading ReadCursorPos() override;
  void SetCursorPos(std::int32_t x, std::int32_t y) override;
  void MouseEvent(MouseAction action) override { desktop_.MouseEvent(action); }
  void KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode, KeyAction action) override {
    desktop_.KeybdEvent(virtualKey, scanCode, action);
  }
  void MouseWheel(ScrollAxis axis, std::int32_t units) override {
    desktop_.MouseWheel(axis, units);
  }
  void TypeText(std::u32string_view text) override { desktop_.TypeText(text); }
  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) override {
    return desktop_.MapVirtualKeyToScanCode(code);
  }
  std::int32_t ScreenWidth() override;
  std::int32_t ScreenHeight() override;
  std::int32_t MonitorCount() override { return desktop_.MonitorCount(); }
  bool MouseWheelPresent() override { return desktop_.MouseWheelPresent(); }
  std::optional<DesktopRect> MonitorRect(std::int32_t number) override {
    return desktop_.MonitorRect(number);
  }
  void Flush() override { desktop_.Flush(); }
  void SetCallRequest(CallRequest request) override {
    desktop_.SetCallRequest(std::move(request));
  }
  void ContinueHeldBack() override { desktop_.ContinueHeldBack(); }

 private:
  DesktopInput& desktop_;
  std::int32_t number_;
};

}  // namespace zeltrak::input
