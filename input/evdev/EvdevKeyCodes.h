#pragma once
// Windows virtual-key codes to Linux input key codes (KEY_*), for the backends that speak the
// kernel's key numbers: the wlroots virtual keyboard and uinput.

#include <cstdint>

#include "input/DesktopInput.h"

namespace zeltrak::input::evdev {

// The kernel's code for the button (BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA).
std::uint16_t EvdevButtonOf(MouseButton button);

// The key a US keyboard has for the code: the same key the X11 backend presses, which is the
// first key whose plain symbol (else shifted symbol) is the code's symbol. 0 where there is
// none, as on X11 (mouse-button codes, F13-F24, keys a US keymap leaves without a symbol).
std::uint16_t EvdevKeyCodeOf(std::uint32_t virtualKey);

}  // namespace zeltrak::input::evdev
