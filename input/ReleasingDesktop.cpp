#include "input/ReleasingDesktop.h"

#include <algorithm>

namespace zeltrak::input {
namespace {

constexpr std::size_t kMostHeld = 256 + 2;  // every virtual key and both buttons

}  // namespace

ReleasingDesktop::ReleasingDesktop(DesktopInput& desktop) : desktop_(desktop) {
  held_.reserve(kMostHeld);
}

ReleasingDesktop::~ReleasingDesktop() { ReleaseHeld(); }

void ReleasingDesktop::MouseEvent(MouseAction action) {
  desktop_.MouseEvent(action);
  switch (action) {
    case MouseAction::LeftDown:
      Pressed(Held{Kind::kLeftButton, 0, 0});
      break;
    case MouseAction::LeftUp:
      Released(Kind::kLeftButton, 0);
      break;
    case MouseAction::RightDown:
      Pressed(Held{Kind::kRightButton, 0, 0});
      break;
    case MouseAction::RightUp:
      Released(Kind::kRightButton, 0);
      break;
  }
}

void ReleasingDesktop::KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode,
                                  KeyAction action) {
  desktop_.KeybdEvent(virtualKey, scanCode, action);
  if (action == KeyAction::Up) {
    Released(Kind::kKey, virtualKey);
  } else {
    Pressed(Held{Kind::kKey, virtualKey, scanCode});
  }
}

void ReleasingDesktop::Pressed(Held held) {
  // A second press of a held key (auto-repeat, a repeated datagram) needs one release only.
  const bool already = std::any_of(held_.begin(), held_.end(), [&](const Held& h) {
    return h.kind == held.kind && h.virtualKey == held.virtualKey;
  });
  if (!already) held_.push_back(held);
}

void ReleasingDesktop::Released(Kind kind, std::uint8_t virtualKey) {
  std::erase_if(held_, [&](const Held& h) { return h.kind == kind && h.virtualKey == virtualKey; });
}

void ReleasingDesktop::ReleaseHeld() {
  if (held_.empty()) return;
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
    switch (it->kind) {
      case Kind::kKey:
        desktop_.KeybdEvent(it->virtualKey, it->scanCode, KeyAction::Up);
        break;
      case Kind::kLeftButton:
        desktop_.MouseEvent(MouseAction::LeftUp);
        break;
      case Kind::kRightButton:
        desktop_.MouseEvent(MouseAction::RightUp);
        break;
    }
  }
  held_.clear();
  desktop_.Flush();
}

}  // namespace zeltrak::input
