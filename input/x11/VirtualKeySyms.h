#pragma once
// Windows virtual-key codes name keys, X names symbols: this is the table between the two.

#include <cstdint>

namespace zeltrak::input::x11 {

// The X keysym of the key a virtual-key code names on a US keyboard; 0 (NoSymbol) where the
// code names no key X knows (mouse buttons, IME and OEM-specific codes, unassigned codes).
unsigned long KeySymOfVirtualKey(std::uint32_t virtualKey);

}  // namespace zeltrak::input::x11
