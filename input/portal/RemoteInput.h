#pragma once
// The input calls of a started remote-desktop session: the narrow seam between the backend's
// own logic and the bus, so the logic is tested with a recorder in its place.

#include <cstdint>

#include "input/DesktopInput.h"

namespace zeltrak::input::portal {

class RemoteInput {
 public:
  virtual ~RemoteInput() = default;
  // A position in the stream's own pixels.
  virtual void PointerMotionAbsolute(std::uint32_t stream, double x, double y) = 0;
  // A Linux button code (BTN_LEFT ...).
  virtual void PointerButton(std::int32_t button, bool pressed) = 0;
  // Whole notches; positive steps scroll down or right.
  virtual void PointerAxisDiscrete(ScrollAxis axis, std::int32_t steps) = 0;
  // A Linux key code (KEY_A ...).
  virtual void KeyboardKeycode(std::int32_t code, bool pressed) = 0;
  // An X keysym: the compositor finds a key for it in the current layout.
  virtual void KeyboardKeysym(std::int32_t keysym, bool pressed) = 0;
};

}  // namespace zeltrak::input::portal
