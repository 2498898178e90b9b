#include "input/wayland/TextKeymap.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "input/wayland/KeymapFile.h"

namespace zeltrak::input::wayland {
namespace {

// Keys of one keymap: key codes 9 and up, below the 255 that X clients (XWayland) can take.
constexpr std::size_t kMostKeys = 200;

xkb_keysym_t KeySymOfCharacter(char32_t character) {
  if (character == U'\n') return XKB_KEY_Return;
  if (character == U'\t') return XKB_KEY_Tab;
  const xkb_keysym_t keysym = xkb_utf32_to_keysym(character);
  return keysym != XKB_KEY_NoSymbol ? keysym : 0x01000000u | character;
}

std::string KeymapText(const std::vector<char32_t>& characters) {
  std::string keycodes = "xkb_keycodes \"zeltrak-text\" { minimum = 8; maximum = 255;\n";
  std::string symbols = "xkb_symbols \"zeltrak-text\" {\n";
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const std::string name = "<T" + std::to_string(i + 1) + ">";
    keycodes += name + " = " + std::to_string(i + 9) + ";\n";
    std::array<char, 64> keysym{};
    xkb_keysym_get_name(KeySymOfCharacter(characters[i]), keysym.data(), keysym.size());
    symbols += "key " + name + " { [ " + keysym.data() + " ] };\n";
  }
  return "xkb_keymap {\n" + keycodes +
         "};\n"
         "xkb_types \"zeltrak-text\" { include \"complete\" };\n"
         "xkb_compatibility \"zeltrak-text\" { include \"complete\" };\n" +
         symbols + "};\n};\n";
}

}  // namespace

TextKeymap::TextKeymap() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

TextKeymap::~TextKeymap() {
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (context_ != nullptr) xkb_context_unref(context_);
}

std::size_t TextKeymap::Take(std::u32string_view text) {
  characters_.clear();
  std::size_t taken = 0;
  for (; taken < text.size(); ++taken) {
    const char32_t character = text[taken];
    if (std::find(characters_.begin(), characters_.end(), character) != characters_.end()) continue;
    if (characters_.size() == kMostKeys) break;
    characters_.push_back(character);
  }
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  keymap_ = nullptr;
  if (context_ != nullptr) {
    const std::string keymapText = KeymapText(characters_);
    keymap_ = xkb_keymap_new_from_string(context_, keymapText.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                         XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  return taken;
}

int TextKeymap::WriteToFile(std::uint32_t& size) const {
  if (keymap_ == nullptr) {
    static bool said = false;
    if (!said) std::fprintf(stderr, "zeltrak: cannot make a keymap for /KEY/TEXT; nothing typed\n");
    said = true;
    return -1;
  }
  return WriteKeymapToFile(keymap_, size);
}

std::uint32_t TextKeymap::KeyOf(char32_t character) const {
  const auto at = std::find(characters_.begin(), characters_.end(), character);
  if (at == characters_.end()) return 0;
  return static_cast<std::uint32_t>(at - characters_.begin()) + 1;
}

}  // namespace zeltrak::input::wayland
