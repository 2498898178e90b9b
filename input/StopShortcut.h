#pragma once
// The stop shortcut: one key with modifiers, written in Qt's portable key-sequence text
// ("Ctrl+Shift+Pause") on every desktop, so a shortcut typed on Linux reads the same on
// Windows. The key is named by its Windows virtual-key code, which both desktops' grabs map
// to their own key names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zeltrak::input {

enum StopModifier : std::uint8_t {
  kStopCtrl = 1,
  kStopShift = 2,
  kStopAlt = 4,
  kStopMeta = 8,  // the Super or Windows key
};
inline constexpr std::uint8_t kAllStopModifiers = kStopCtrl | kStopShift | kStopAlt | kStopMeta;

struct StopShortcut {
  std::uint8_t modifiers = 0;   // StopModifier bits
  std::uint8_t virtualKey = 0;  // VK_PAUSE, 'A', VK_F12 ...
  friend bool operator==(const StopShortcut&, const StopShortcut&) = default;
};

// Pause is a key no common application binds together with Ctrl and Shift (Ctrl+Pause alone is
// Break in consoles and debuggers, Meta+Pause the Windows system panel), it exists on desktop
// keyboards and in every X keymap, XTest and RegisterHotKey both take it, and it is far from
// the keys a person types, so it is never struck by accident.
inline constexpr StopShortcut kDefaultStopShortcut{kStopCtrl | kStopShift, 0x13};
inline constexpr std::string_view kNoStopShortcut = "none";

// What a typed shortcut means: a shortcut, off ("none", any letter case, or empty), or why it
// cannot be one.
struct ParsedStopShortcut {
  std::optional<StopShortcut> shortcut;  // none: the stop shortcut is off
  std::string error;                     // not empty: the text is no shortcut
};
ParsedStopShortcut ParseStopShortcut(std::string_view text);

// The portable text of a shortcut, modifiers in Qt's order (Ctrl, Shift, Alt, Meta); "none"
// for none.
std::string StopShortcutText(const std::optional<StopShortcut>& shortcut);

// The shortcuts that also count when a key held on the desktop adds modifiers: the stop must
// work while Zeltrak (or a sender) holds Ctrl or Shift. Each of the 2^n supersets of the
// shortcut's modifiers, as StopModifier bits, is reported to `each`.
template <typename Each>
void ForEachStopModifierSet(const StopShortcut& shortcut, Each&& each) {
  const std::uint8_t extra = kAllStopModifiers & static_cast<std::uint8_t>(~shortcut.modifiers);
  // Every subset of the extra modifiers, the empty one first.
  std::uint8_t subset = 0;
  do {
    each(static_cast<std::uint8_t>(shortcut.modifiers | subset));
    subset = static_cast<std::uint8_t>((subset - extra) & extra);
  } while (subset != 0);
}

}  // namespace zeltrak::input
