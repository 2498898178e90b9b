/*
 * Key presses and typed text go through one gate, Passes, before they are forwarded to the wrapped
 * desktop; the gate also keeps the drop count and the flag that limits the report.
 */
#include "input/OwnWindowKeyGuard.h"

#include <utility>

namespace zeltrak::input {

OwnWindowKeyGuard::OwnWindowKeyGuard(DesktopInput& desktop, std::function<bool()> ownWindowActive,
                                     std::function<void()> dropped)
    : desktop_(desktop),
      ownWindowActive_(std::move(ownWindowActive)),
      dropped_(std::move(dropped)) {}

bool OwnWindowKeyGuard::Passes() {
  // Without a callback nothing is dropped; calling an empty std::function would throw.
  if (!ownWindowActive_ || !ownWindowActive_()) {
    dropping_ = false;
    return true;
  }
  ++droppedCount_;
  if (!dropping_) {
    // Set before the callback, so a key call made inside it cannot report again.
    dropping_ = true;
    if (dropped_) dropped_();
  }
  return false;
}

void OwnWindowKeyGuard::KeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode,
                                   KeyAction action) {
  // A release passes always: the key may have gone down before Zeltrak's window was active.
  if (action == KeyAction::Up || Passes()) desktop_.KeybdEvent(virtualKey, scanCode, action);
}

void OwnWindowKeyGuard::TypeText(std::u32string_view text) {
  if (Passes()) desktop_.TypeText(text);
}

}  // namespace zeltrak::input
