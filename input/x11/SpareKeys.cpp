#include "input/x11/SpareKeys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>

namespace zeltrak::input::x11 {

KeySym KeySymOfCharacter(char32_t character) {
  if (character == U'\n') return XK_Return;
  if (character == U'\t') return XK_Tab;
  if ((character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF)) {
    return character;
  }
  return 0x01000000 | character;
}

void SpareKeys::Survey(Display* display) {
  int first = 0;
  int last = 0;
  XDisplayKeycodes(display, &first, &last);
  int perKey = 0;
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKey);
  free_.clear();
  if (map == nullptr) {
    lent_.clear();
    return;
  }
  std::vector<Lent> stillLent;
  for (int keycode = first; keycode <= last; ++keycode) {
    const KeySym* syms = map + static_cast<std::ptrdiff_t>(keycode - first) * perKey;
    const auto lent = std::find_if(lent_.begin(), lent_.end(),
                                   [&](const Lent& l) { return l.keycode == keycode; });
    if (lent != lent_.end() && perKey > 0 && syms[0] == lent->keysym) {
      stillLent.push_back(*lent);
    } else if (std::all_of(syms, syms + perKey, [](KeySym s) { return s == NoSymbol; })) {
      free_.push_back(static_cast<KeyCode>(keycode));
    }
  }
  XFree(map);
  lent_ = std::move(stillLent);
  ++round_;
}

int SpareKeys::KeyFor(Display* display, KeySym keysym) {
  for (Lent& lent : lent_) {
    if (lent.keysym == keysym) {
      lent.round = round_;
      return lent.keycode;
    }
  }
  Lent* lending = nullptr;
  if (!free_.empty()) {
    lent_.push_back({free_.back(), keysym, round_});
    free_.pop_back();
    lending = &lent_.back();
  } else {
    for (Lent& lent : lent_) {
      if (lent.round != round_) {
        lending = &lent;
        break;
      }
    }
    if (lending == nullptr && !lent_.empty()) return kRoundFull;
  }
  if (lending == nullptr) {
    if (!saidNoSpare_) {
      std::fprintf(stderr, "zeltrak: the X keymap has no spare key code; /KEY/TEXT types nothing\n");
      saidNoSpare_ = true;
    }
    return 0;
  }
  lending->keysym = keysym;
  lending->round = round_;
  KeySym both[2] = {keysym, keysym};
  XChangeKeyboardMapping(display, lending->keycode, 2, both, 1);
  return lending->keycode;
}

void SpareKeys::Restore(Display* display) {
  for (const Lent& lent : lent_) {
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(display, lent.keycode, 2, none, 1);
  }
  lent_.clear();
  XSync(display, False);
}

}  // namespace zeltrak::input::x11
