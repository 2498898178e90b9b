#pragma once
// Typing any character whatever the keyboard layout: a key code that no key of the layout
// uses is lent the character's keysym, on both levels so Shift changes nothing. A lent key
// keeps its keysym until it is needed for another character or the program ends: a client
// reads the keymap only when it handles the mapping change, which may come after a quick
// restore, and would then see the old keysym. Keys are lent in rounds, one a text: within one
// round each key code has one keysym, so a text's mapping changes can all go out before its
// keys.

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
  // layout may have taken the others). Begins a round.
  void Survey(Display* display);
  // A key code that gives `keysym` in this round, lending one where needed. kRoundFull when
  // every spare key code already has another keysym of this round; 0 when the keymap has none
  // (said once on standard error).
  static constexpr int kRoundFull = -1;
  int KeyFor(Display* display, KeySym keysym);
  // Gives every lent key code back its empty mapping.
  void Restore(Display* display);

 private:
  struct Lent {
    KeyCode keycode;
    KeySym keysym;
    std::uint64_t round;
  };

  std::vector<KeyCode> free_;
  std::vector<Lent> lent_;
  std::uint64_t round_ = 0;
  bool saidNoSpare_ = false;
};

}  // namespace zeltrak::input::x11
