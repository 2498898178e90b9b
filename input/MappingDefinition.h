#pragma once
// One mapping as the mapping file and the Mappings window write it: an address pattern of a
// controller's own and the desktop action its numeric arguments drive. Plain values only; the
// mapping stage (input/MappingStage.h) compiles a list of these into its table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/DesktopInput.h"

namespace zeltrak::input {

enum class MappingAction : std::uint8_t { kCursor, kMove, kButton, kKeys, kWheel, kHWheel, kText };

// The action's name in the file ("action": "cursor" ...), in the order of MappingAction.
inline constexpr std::array<std::string_view, 7> kMappingActionNames{
    "cursor", "move", "button", "keys", "wheel", "hwheel", "text"};

// The button's name in the file ("button": "left" ...), in the order of MouseButton.
inline constexpr std::array<std::string_view, kMouseButtonCount> kMappingButtonNames{
    "left", "right", "middle", "back", "forward"};

struct MappingDefinition {
  // Letter case ignored; '*' matches any run of characters within one part between slashes,
  // '?' one character.
  std::string address;
  MappingAction action = MappingAction::kCursor;
  bool enabled = true;

  // Arguments are the message's numeric ones in type-tag order, numbered from 1 ('f', 'i';
  // 'T' counts as 1, 'F' as 0). 0 means none.
  int x = 0;         // cursor, move: the argument that drives X; 0: X is not driven
  int y = 0;         // cursor, move: the argument that drives Y
  int argument = 1;  // button, keys, wheel, hwheel, text: the value's argument

  // cursor: the values that map onto the left/top and right/bottom edges ([1, 0] inverts);
  // wheel, hwheel: the whole range a fader or rotary covers.
  double rangeLo = 0.0;
  double rangeHi = 1.0;
  // move: pixels per message per unit of value; wheel, hwheel: notches over the whole range
  // (or per step, with `steps`).
  double scale = 10.0;
  double deadzone = 0.0;   // move: a value whose size is below it counts as 0
  double smoothing = 0.0;  // move: 0 none; up to below 1, how much of the previous value stays
  double threshold = 0.5;  // button, keys, text: pressed at or above, released below

  MouseButton button = MouseButton::Left;  // button
  std::string keys;                        // keys: as the key commands write them, "16+65"
  std::string text;                        // text: empty types the message's first string
  // wheel, hwheel: each value is a step of its own (an encoder's +1/-1), scrolled as it comes
  // (value x scale notches) instead of by the change from the previous value.
  bool steps = false;

  friend bool operator==(const MappingDefinition&, const MappingDefinition&) = default;
};

}  // namespace zeltrak::input
