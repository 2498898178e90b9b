#pragma once
// The key, and whether Shift goes with it, that types a character on a US keyboard: all a
// device of the kernel can type, since the desktop's own layout decides what its keys mean.

#include <cstdint>

namespace zeltrak::input::evdev {

struct CharacterKey {
  std::uint16_t key = 0;  // KEY_*; 0 where the US layout has no key for the character
  bool shift = false;
};

// Printable ASCII, tab and line feed (the Enter key).
CharacterKey UsKeyOfCharacter(char32_t character);

}  // namespace zeltrak::input::evdev
