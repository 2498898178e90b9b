// The Linux key table against two independent sources: the X11 backend's symbol table and the
// US keymap of xkeyboard-config, compiled by libxkbcommon. For every virtual-key code the
// Linux key must be the key X would press for the code's symbol on that keymap.

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <memory>
#include <string>

#include "input/evdev/EvdevKeyCodes.h"
#include "input/x11/VirtualKeySyms.h"

namespace zeltrak::input::evdev {
namespace {

// Linux key codes sit 8 below the keymap's key codes.
constexpr std::uint32_t kXkbOffset = 8;

class UsKeymap {
 public:
  UsKeymap() {
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  ~UsKeymap() {
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
  }
  UsKeymap(const UsKeymap&) = delete;
  UsKeymap& operator=(const UsKeymap&) = delete;

  bool Ok() const { return keymap_ != nullptr; }

  // The symbol a Linux key gives at a level of the first layout; 0 where none.
  xkb_keysym_t SymAt(std::uint32_t linuxKey, xkb_level_index_t level) const {
    const xkb_keysym_t* syms = nullptr;
    const int count =
        xkb_keymap_key_get_syms_by_level(keymap_, linuxKey + kXkbOffset, 0, level, &syms);
    return count == 1 ? syms[0] : 0;
  }

  // X's look-up: all keys' plain symbols first, then their shifted ones; 0 where none has it.
  std::uint32_t LinuxKeyGiving(xkb_keysym_t sym) const {
    for (xkb_level_index_t level = 0; level < 2; ++level) {
      for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap_);
           key <= xkb_keymap_max_keycode(keymap_); ++key) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap_, key, 0, level, &syms);
        for (int i = 0; i < count; ++i) {
          if (syms[i] == sym) return key - kXkbOffset;
        }
      }
    }
    return 0;
  }

 private:
  xkb_context* context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap_ = nullptr;
};

TEST(EvdevKeyCodesTest, PressesTheKeyTheX11BackendPressesOnAUsKeymap) {
  UsKeymap keymap;
  ASSERT_TRUE(keymap.Ok()) << "the US keymap does not compile (package xkb-data)";
  int withKey = 0;
  for (std::uint32_t vk = 0; vk < 256; ++vk) {
    const auto sym = static_cast<xkb_keysym_t>(x11::KeySymOfVirtualKey(vk));
    const std::uint32_t expected = sym == 0 ? 0 : keymap.LinuxKeyGiving(sym);
    char symName[64] = "-";
    if (sym != 0) xkb_keysym_get_name(sym, symName, sizeof symName);
    EXPECT_EQ(EvdevKeyCodeOf(vk), expected) << "virtual key " << vk << " (" << symName << ")";
    withKey += expected != 0;
  }
  // The table is not trivially empty on both sides: letters, digits, F1-F12, modifiers...
  EXPECT_GT(withKey, 100);
}

TEST(EvdevKeyCodesTest, CodesBeyondAByteHaveNoKey) {
  for (std::uint32_t code : {256u, 321u, 0xFFFFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(EvdevKeyCodeOf(code), 0) << code;
  }
}

}  // namespace
}  // namespace zeltrak::input::evdev
