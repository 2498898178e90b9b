#pragma once
// Typing any character whatever the keyboard layout: a key code that no key of the layout
// uses is lent the character's keysym, on both levels so Shift changes nothing. A lent key
// keeps its keysym until it is needed for another character or the program ends: a client
// reads the keymap only when it handles the mapping change, which may come after a quick
// restore, and would then see the old keysym.

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace zeltrak::input::x11 {

// The keysym that types the character: Latin-1 keysyms are the code points themselves, the
// rest are Unicode keysyms; tab and line feed are the Tab and Return keys.
KeySym KeySymOfCharacter(char32_t character);

class SpareKeys {
 public:
  // Before a text: the key codes without a keysym, and those still lent as they were (a new
  // layout may have taken the others).
  void Survey(Display* display);
  // A key code that gives `keysym` now, lending one where needed; 0 when the keymap has no
  // spare key code (said once on standard error).
  KeyCode KeyFor(Display* display, KeySym keysym);
  // Gives every lent key code back its empty mapping.
  void Restore(Display* display);

 private:
  struct Lent {
    KeyCode keycode;
    KeySym keysym;
    std::uint64_t lastUse;
  };

  std::vector<KeyCode> free_;
  std::vector<Lent> lent_;
  std::uint64_t uses_ = 0;
  bool saidNoSpare_ = false;
};

}  // namespace zeltrak::input::x11
