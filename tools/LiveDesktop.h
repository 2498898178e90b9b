#pragma once
// zeltrak-trace --actions --live: the commands act on the real desktop, which answers their
// questions, while a recording desktop keeps every call for printing.

#include "input/DesktopInput.h"
#include "input/recording/RecordingDesktop.h"

namespace zeltrak::tools {

// Gives every call to `real` and records it in `record`; the answers are the real desktop's.
class LiveDesktop final : public input::DesktopInput {
 public:
  LiveDesktop(input::DesktopInput& real, input::RecordingDesktop& record)
      : real_(real), record_(record) {}

  input::CursorReading ReadCursorPos() override {
    record_.ReadCursorPos();
    return real_.ReadCursorPos();
  }
  void SetCursorPos(std::int32_t x, std::int32_t y) override {
    record_.SetCursorPos(x, y);
    real_.SetCursorPos(x, y);
  }
  void MouseEvent(input::MouseAction action) override {
    record_.MouseEvent(action);
    real_.MouseEvent(action);
  }
  void KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode,
                  input::KeyAction action) override {
    record_.KeybdEvent(virtualKey, scanCode, action);
    real_.KeybdEvent(virtualKey, scanCode, action);
  }
  void MouseWheel(input::ScrollAxis axis, std::int32_t units) override {
    record_.MouseWheel(axis, units);
    real_.MouseWheel(axis, units);
  }
  void TypeText(std::u32string_view text) override {
    record_.TypeText(text);
    real_.TypeText(text);
  }
  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) override {
    record_.MapVirtualKeyToScanCode(code);
    return real_.MapVirtualKeyToScanCode(code);
  }
  std::int32_t ScreenWidth() override {
    record_.ScreenWidth();
    return real_.ScreenWidth();
  }
  std::int32_t ScreenHeight() override {
    record_.ScreenHeight();
    return real_.ScreenHeight();
  }
  std::int32_t MonitorCount() override {
    record_.MonitorCount();
    return real_.MonitorCount();
  }
  bool MouseWheelPresent() override {
    record_.MouseWheelPresent();
    return real_.MouseWheelPresent();
  }
  std::optional<input::DesktopRect> MonitorRect(std::int32_t number) override {
    record_.MonitorRect(number);
    return real_.MonitorRect(number);
  }
  void Flush() override { real_.Flush(); }

 private:
  input::DesktopInput& real_;
  input::RecordingDesktop& record_;
};

}  // namespace zeltrak::tools
