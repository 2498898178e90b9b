#pragma once
// Keeps the network's keys away from Zeltrak's own windows. Key commands act whether or not
// Cursorcontrol is ticked, so without this a sender could press Space while the Cursorcontrol
// box has the keyboard focus and tick it again, or type into the port entry. While one of
// Zeltrak's windows is active, key presses and typed text are dropped (a key held back to be
// pressed later would land wherever the focus went next, which nobody chose); releases still
// pass, so nothing pressed before stays down. The first drop after keys reached the desktop
// is reported once, for a note in the log. Pointer calls pass unchanged.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "input/DesktopInput.h"

namespace zeltrak::input {

class OwnWindowKeyGuard final : public DesktopInput {
 public:
  // `ownWindowActive` is asked at each key or text call; `dropped` is told the first drop of
  // each stretch of drops.
  OwnWindowKeyGuard(DesktopInput& desktop, std::function<bool()> ownWindowActive,
                    std::function<void()> dropped);

  CursorReading ReadCursorPos() override { return desktop_.ReadCursorPos(); }
  void SetCursorPos(std::int32_t x, std::int32_t y) override { desktop_.SetCursorPos(x, y); }
  void MouseEvent(MouseAction action) override { desktop_.MouseEvent(action); }
  void KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode, KeyAction action) override;
  void MouseWheel(ScrollAxis axis, std::int32_t units) override {
    desktop_.MouseWheel(axis, units);
  }
  void TypeText(std::u32string_view text) override;
  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) override {
    return desktop_.MapVirtualKeyToScanCode(code);
  }
  std::int32_t ScreenWidth() override { return desktop_.ScreenWidth(); }
  std::int32_t ScreenHeight() override { return desktop_.ScreenHeight(); }
  std::int32_t MonitorCount() override { return desktop_.MonitorCount(); }
  bool MouseWheelPresent() override { return desktop_.MouseWheelPresent(); }
  std::optional<DesktopRect> MonitorRect(std::int32_t number) override {
    return desktop_.MonitorRect(number);
  }
  void Flush() override { desktop_.Flush(); }

  std::uint64_t DroppedCount() const { return droppedCount_; }

 private:
  // True when the call may go on to the desktop.
  bool Passes();

  DesktopInput& desktop_;
  std::function<bool()> ownWindowActive_;
  std::function<void()> dropped_;
  bool dropping_ = false;
  std::uint64_t droppedCount_ = 0;
};

}  // namespace zeltrak::input
