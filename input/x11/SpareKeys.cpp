/*
 * Keeps the books on key codes that no key of the layout uses, so that characters the layout lacks
 * can be typed on them. Surveyed rebuilds the list from a fresh keymap; Holding, then Lend, picks
 * a code for a keysym, Pressed marks it in use and Delivered starts its quiet time. The caller
 * passes in the time and must report each key event sent, since nothing here talks to the server.
 */
#include "input/x11/SpareKeys.h"

#include <algorithm>

namespace zeltrak::input::x11 {

KeySymbol KeySymOfCharacter(char32_t character) {
  if (character == U'\n') return 0xFF0D;  // XK_Return
  if (character == U'\t') return 0xFF09;  // XK_Tab
  if ((character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF)) {
    return character;
  }
  // The euro sign, U+20AC, becomes 0x010020AC.
  return 0x01000000 | character;
}

void SpareKeys::Surveyed(const std::vector<KeyState>& keymap, Clock::time_point now) {
  // Must come before the copying below, so that the kept entries carry the cleared pending flag
  // and the new delivery time.
  Delivered(now);
  std::vector<Code> kept;
  for (const KeyState& key : keymap) {
    Code* known = Find(key.keycode);
    // A code that is neither empty nor still showing its lent keysym first matches no branch and
    // drops out of the list: the layout has it now.
    if (known != nullptr && known->keysym != 0 && !key.empty && key.first == known->keysym) {
      kept.push_back(*known);
    } else if (key.empty) {
      // Free: never lent, given back, or emptied by a new keymap. What was typed on it keeps
      // its quiet time all the same.
      Code code = known != nullptr ? *known : Code{key.keycode, 0, false, {}, false};
      code.keysym = 0;
      kept.push_back(code);
    }
  }
  codes_ = std::move(kept);
}

void SpareKeys::Delivered(Clock::time_point now) {
  for (Code& code : codes_) {
    if (!code.pending) continue;
    code.pending = false;
    code.delivered = now;
  }
}

KeyNumber SpareKeys::Holding(KeySymbol keysym) const {
  // 0 marks a free entry, so searching for it would return a code that holds nothing.
  if (keysym == 0) return 0;
  for (const Code& code : codes_) {
    if (code.keysym == keysym) return code.keycode;
  }
  return 0;
}

bool SpareKeys::IsSpare(KeyNumber keycode) const {
  return std::any_of(codes_.begin(), codes_.end(),
                     [keycode](const Code& code) { return code.keycode == keycode; });
}

bool SpareKeys::Quiet(const Code& code, Clock::time_point now) const {
  // A key delivered at 1000 ms leaves its code quiet from 1150 ms on.
  return !code.pending && (!code.used || now - code.delivered >= kQuietTime);
}

int SpareKeys::Lend(KeySymbol keysym, Clock::time_point now) {
  if (codes_.empty()) return kNone;
  // Free codes first, then the one whose last character was read longest ago: a code is
  // changed as seldom as can be.
  Code* best = nullptr;
  const auto better = [](const Code& a, const Code& b) {
    if ((a.keysym == 0) != (b.keysym == 0)) return a.keysym == 0;
    if (a.used != b.used) return !a.used;
    return a.delivered < b.delivered;
  };
  for (Code& code : codes_) {
    if (Quiet(code, now) && (best == nullptr || better(code, *best))) best = &code;
  }
  if (best == nullptr) return kWait;
  // Recorded before the caller changes the mapping, so Holding finds it at once; only Pressed then
  // protects it from being lent again.
  best->keysym = keysym;
  return best->keycode;
}

void SpareKeys::Pressed(KeyNumber keycode) {
  if (Code* code = Find(keycode)) {
    code->pending = true;
    code->used = true;
  }
}

std::optional<SpareKeys::Clock::time_point> SpareKeys::NextFree() const {
  std::optional<Clock::time_point> next;
  for (const Code& code : codes_) {
    if (code.pending) continue;
    // A code never typed on gives the clock's epoch, which reads as free already.
    const Clock::time_point free = code.used ? code.delivered + kQuietTime : Clock::time_point{};
    if (!next || free < *next) next = free;
  }
  return next;
}

bool SpareKeys::AwaitsDelivery() const {
  return std::any_of(codes_.begin(), codes_.end(), [](const Code& code) { return code.pending; });
}

std::optional<SpareKeys::Clock::time_point> SpareKeys::AllQuiet() const {
  if (AwaitsDelivery()) return std::nullopt;
  Clock::time_point last{};
  for (const Code& code : codes_) {
    if (code.used) last = std::max(last, code.delivered + kQuietTime);
  }
  return last;
}

std::vector<KeyNumber> SpareKeys::TakeLent() {
  std::vector<KeyNumber> lent;
  for (Code& code : codes_) {
    if (code.keysym == 0) continue;
    lent.push_back(code.keycode);
    // The entry itself stays, so IsSpare still knows the code.
    code.keysym = 0;
  }
  return lent;
}

SpareKeys::Code* SpareKeys::Find(KeyNumber keycode) {
  const auto it = std::find_if(codes_.begin(), codes_.end(),
                               [keycode](const Code& code) { return code.keycode == keycode; });
  // The pointer is good only until Surveyed replaces the list.
  return it != codes_.end() ? &*it : nullptr;
}

}  // namespace zeltrak::input::x11
