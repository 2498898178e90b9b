#pragma once
// A keymap as the keymap request of the virtual keyboard wants it.

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace zeltrak::input::wayland {

// The keymap's text in an unlinked in-memory file; `size` counts the closing NUL. -1 on
// failure.
int WriteKeymapToFile(xkb_keymap* keymap, std::uint32_t& size);

}  // namespace zeltrak::input::wayland
