#include "input/portal/PortalDesktop.h"

#include <algorithm>

#include "input/MonitorOrder.h"
#include "input/UsScanCodes.h"
#include "input/WheelNotches.h"
#include "input/evdev/EvdevKeyCodes.h"

namespace zeltrak::input::portal {
namespace {

// The keysym that types the character: Latin-1 keysyms are their code points, the rest of
// Unicode sits at 0x01000000 plus the code point.
std::int32_t KeysymOfCharacter(char32_t character) {
  if (character == U'\n') return 0xFF0D;  // Return
  if (character == U'\t') return 0xFF09;  // Tab
  if ((character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<std::int32_t>(character);
  }
  return static_cast<std::int32_t>(0x01000000u | character);
}

class PortalDesktop final : public DesktopInput {
 public:
  PortalDesktop(std::unique_ptr<RemoteInput> session, StreamLayout layout)
      : session_(std::move(session)),
        layout_(std::move(layout)),
        position_{layout_.Width() / 2, layout_.Height() / 2} {}

  CursorReading ReadCursorPos() override { return CursorReading::At(position_); }

  void SetCursorPos(std::int32_t x, std::int32_t y) override {
    StreamPoint target;
    if (!layout_.Locate(x, y, target)) return;  // no monitor was shared
    position_ = {std::clamp(x, 0, layout_.Width() - 1), std::clamp(y, 0, layout_.Height() - 1)};
    session_->PointerMotionAbsolute(target.node, target.x, target.y);
  }

  void MouseEvent(MouseAction action) override {
    session_->PointerButton(evdev::EvdevButtonOf(ButtonOf(action)), Presses(action));
  }

  void KeybdEvent(std::uint8_t virtualKey, std::uint8_t /*scanCode*/, KeyAction action) override {
    // Key codes rather than keysyms: the same physical keys as on X11, so Shift with 65 is A.
    const std::uint16_t code = evdev::EvdevKeyCodeOf(virtualKey);
    if (code != 0) session_->KeyboardKeycode(code, action == KeyAction::Down);
  }

  // The portal takes whole notches. Positive units scroll up or right; the portal's positive
  // steps scroll down or right.
  void MouseWheel(ScrollAxis axis, std::int32_t units) override {
    const bool vertical = axis == ScrollAxis::Vertical;
    const std::int32_t notches = (vertical ? verticalNotches_ : horizontalNotches_).Add(units);
    if (notches != 0) session_->PointerAxisDiscrete(axis, vertical ? -notches : notches);
  }

  // By keysym: the desktop finds a key for each in the user's layout, so any character types.
  void TypeText(std::u32string_view text) override {
    for (const char32_t character : text) {
      const std::int32_t keysym = KeysymOfCharacter(character);
      session_->KeyboardKeysym(keysym, true);
      session_->KeyboardKeysym(keysym, false);
    }
  }

  std::optional<DesktopRect> MonitorRect(std::int32_t number) override {
    return NthMonitor(monitors_, number);
  }

  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) override { return UsScanCodeOf(code); }
  std::int32_t ScreenWidth() override { return layout_.Width(); }
  std::int32_t ScreenHeight() override { return layout_.Height(); }
  std::int32_t MonitorCount() override {
    return std::max<std::int32_t>(static_cast<std::int32_t>(layout_.Count()), 1);
  }
  bool MouseWheelPresent() override { return false; }

 private:
  std::unique_ptr<RemoteInput> session_;
  StreamLayout layout_;
  std::vector<DesktopRect> monitors_ = layout_.Monitors();
  CursorPoint position_;
  WheelNotches verticalNotches_;
  WheelNotches horizontalNotches_;
};

}  // namespace

std::unique_ptr<DesktopInput> MakePortalDesktop(std::unique_ptr<RemoteInput> session,
                                                StreamLayout layout) {
  return std::make_unique<PortalDesktop>(std::move(session), std::move(layout));
}

}  // namespace zeltrak::input::portal
