#pragma once
// Keeps a record of the keys and mouse buttons that Zeltrak pressed and has not released, and
// releases them, newest first, when the program ends: a key a datagram held must not stay held
// on the desktop after Zeltrak is gone. Only what went through here is released, never what a
// person pressed, and nothing is let go while the program runs (a long hold is legitimate).
// Wraps whichever backend the program opened.

#include <cstdint>
#include <utility>
#include <vector>

#include "input/DesktopInput.h"

namespace zeltrak::input {

class ReleasingDesktop final : public DesktopInput {
 public:
  explicit ReleasingDesktop(DesktopInput& desktop);
  // Releases what is still held.
  ~ReleasingDesktop() override;
  ReleasingDesktop(const ReleasingDesktop&) = delete;
  ReleasingDesktop& operator=(const ReleasingDesktop&) = delete;

  CursorReading ReadCursorPos() override { return desktop_.ReadCursorPos(); }
  void SetCursorPos(std::int32_t x, std::int32_t y) override { desktop_.SetCursorPos(x, y); }
  void MouseEvent(MouseAction action) override;
  void KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode, KeyAction action) override;
  // Scrolls and typed characters hold nothing down.
  void MouseWheel(ScrollAxis axis, std::int32_t units) override {
    desktop_.MouseWheel(axis, units);
  }
  void TypeText(std::u32string_view text) override { desktop_.TypeText(text); }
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
  void SetCallRequest(CallRequest request) override {
    desktop_.SetCallRequest(std::move(request));
  }
  void ContinueHeldBack() override { desktop_.ContinueHeldBack(); }

  // Releases every held key and button, the newest first, and pushes it out to the desktop.
  void ReleaseHeld();
  std::size_t HeldCount() const { return held_.size(); }

 private:
  enum class Kind : std::uint8_t { kKey, kButton };
  struct Held {
    Kind kind;
    std::uint8_t code;      // the virtual key, or the MouseButton
    std::uint8_t scanCode;  // keys only, as pressed
  };

  // Records a press once, or forgets the key or button on its release.
  void Track(Held held, bool pressed);

  DesktopInput& desktop_;
  // Each key and button at most once, so the record never outgrows what is reserved for it
  // and pressing allocates nothing.
  std::vector<Held> held_;
};

}  // namespace zeltrak::input
