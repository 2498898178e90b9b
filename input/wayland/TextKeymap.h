#pragma once
// A keymap of Zeltrak's own for typing text whatever the user's layout: one key per different
// character, each giving that character's keysym alone, without modifiers.

#include <xkbcommon/xkbcommon.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zeltrak::input::wayland {

class TextKeymap {
 public:
  TextKeymap();
  ~TextKeymap();
  TextKeymap(const TextKeymap&) = delete;
  TextKeymap& operator=(const TextKeymap&) = delete;

  // Makes the keymap for the longest start of `text` whose different characters fit in one
  // keymap; returns how many characters that is (at least one while text remains).
  std::size_t Take(std::u32string_view text);
  // The keymap made last, as the keymap request wants it; -1 when none could be made (said
  // once on standard error).
  int WriteToFile(std::uint32_t& size) const;
  // The Linux key code that types the character in that keymap; 0 where it has none.
  std::uint32_t KeyOf(char32_t character) const;

 private:
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  std::vector<char32_t> characters_;  // the character of Linux key i + 1
};

}  // namespace zeltrak::input::wayland
