#include "input/ReleasingDesktop.h"

#include <algorithm>

namespace zeltrak::input {
namespace {

constexpr std::size_t kMostHeld = 256 + kMouseButtonCount;  // every virtual key and button

}  // namespace

ReleasingDesktop::ReleasingDesktop(DesktopInput& desktop) : desktop_(desktop) {
  held_.reserve(kMostHeld);
}

ReleasingDesktop::~ReleasingDesktop() { ReleaseHeld(); }

void ReleasingDesktop::MouseEvent(MouseAction action) {
  desktop_.MouseEvent(action);
  Track(Held{Kind::kButton, static_cast<std::uint8_t>(ButtonOf(action)), 0}, Presses(action));
}

void ReleasingDesktop::KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode,
                                  KeyAction action) {
  desktop_.KeybdEvent(virtualKey, scanCode, action);
  Track(Held{Kind::kKey, virtualKey, scanCode}, action == KeyAction::Down);
}

void ReleasingDesktop::Track(Held held, bool pressed) {
  const auto same = [&](const Held& h) { return h.kind == held.kind && h.code == held.code; };
  if (!pressed) {
    std::erase_if(held_, same);
    return;
  }
  // A second press of a held key (auto-repeat, a repeated datagram) needs one release only.
  if (std::none_of(held_.begin(), held_.end(), same)) held_.push_back(held);
}

void ReleasingDesktop::ReleaseHeld() {
  if (held_.empty()) return;
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
    if (it->kind == Kind::kKey) {
      desktop_.KeybdEvent(it->code, it->scanCode, KeyAction::Up);
    } else {
      desktop_.MouseEvent(ReleaseOf(static_cast<MouseButton>(it->code)));
    }
  }
  held_.clear();
  desktop_.Flush();
}

}  // namespace zeltrak::input
