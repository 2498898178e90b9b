#pragma once
// The keys the session's keyboard layout types each character with. A kernel device sends
// only key codes, which the compositor (or the console) reads with the user's layout: text is
// typed right only when it is pressed with that layout's keys and modifiers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zeltrak::input::uinput {

inline constexpr const char* kKeyboardDefaultsPath = "/etc/default/keyboard";

// Names as XKB takes them; the layout and variant may be lists, of which the first is typed
// with (the group a session starts in).
struct KeyboardLayout {
  std::string model;  // empty: pc105
  std::string layout = "us";
  std::string variant;
  std::string options;
  std::string source;  // where it was read, for the line that names it

  // "de(nodeadkeys)": the first layout, with its variant.
  std::string Name() const;
};

// The first of these that names a layout gives layout, variant and options: the variables
// compositors read (XKB_DEFAULT_LAYOUT, XKB_DEFAULT_VARIANT, XKB_DEFAULT_OPTIONS,
// XKB_DEFAULT_MODEL), the text of /etc/default/keyboard (XKBLAYOUT=, XKBVARIANT=, XKBOPTIONS=,
// XKBMODEL=), else "us". `variable` answers an environment variable, nullptr where unset.
KeyboardLayout ChooseKeyboardLayout(const std::function<const char*(const char*)>& variable,
                                    std::string_view keyboardDefaults);

// The same from this process's environment and /etc/default/keyboard.
KeyboardLayout SessionKeyboardLayout();

struct KeyStroke {
  std::uint16_t key = 0;  // KEY_*; 0 where the layout has no key for the character
  bool shift = false;     // KEY_LEFTSHIFT held
  bool altGr = false;     // KEY_RIGHTALT held, as the layout's third level
};

class TypingLayout {
 public:
  // Compiles the layout with the evdev rules; nullopt, and `error` says why, where it cannot.
  static std::optional<TypingLayout> Compile(const KeyboardLayout& layout, std::string& error);

  // The plainest stroke (none, Shift, AltGr, then both) that gives the character's keysym in
  // the first group; Enter for a line feed, Tab for a tab.
  KeyStroke StrokeOf(char32_t character) const;
  // Every key a stroke presses, for the device to announce.
  std::vector<std::uint16_t> Keys() const;

 private:
  std::unordered_map<char32_t, KeyStroke> strokes_;
};

}  // namespace zeltrak::input::uinput
