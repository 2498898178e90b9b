#include "window/TrayState.h"

namespace zeltrak::window {

TrayLook LookOf(const TrayState& state) {
  if (!state.listening) return TrayLook::kNotListening;
  return state.cursorControl ? TrayLook::kSteering : TrayLook::kListening;
}

std::string TrayToolTip(const TrayState& state) {
  std::string text = "Zeltrak";
  text += state.listening ? "\nListening on UDP port " + std::to_string(state.port)
                          : std::string("\nNot listening");
  if (!state.note.empty() && !state.cursorControl) {
    text += '\n';
    text += state.note;
  } else {
    text += state.cursorControl ? "\nCursorcontrol on" : "\nCursorcontrol off";
  }
  text += state.lastSender.empty() ? std::string("\nNo sender yet")
                                   : "\nLast sender " + state.lastSender;
  return text;
}

std::string StopNote(StopReason reason) {
  return reason == StopReason::kShortcut ? "Cursorcontrol off: stop shortcut"
                                         : "Cursorcontrol off: tray";
}

}  // namespace zeltrak::window
