#pragma once
// The editor of the Mappings window as text: the fields a user types a mapping's values into,
// read into a mapping and written back from one, and a mapping's values in one short line for
// the list. Written once for every view, so each view only moves text between its controls
// and these.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "input/MappingDefinition.h"
#include "locale/UserLanguage.h"

namespace zeltrak::window {

// The editor's fields besides the address and the action, in the order a view shows them.
enum class MappingField : std::uint8_t {
  kX,
  kY,
  kArgument,
  kRangeLo,
  kRangeHi,
  kScale,
  kDeadzone,
  kSmoothing,
  kThreshold,
  kButton,
  kKeys,
  kText,
  kSteps,
};
inline constexpr int kMappingFieldCount = static_cast<int>(MappingField::kSteps) + 1;

// Whether an action reads the field; a view offers only those.
bool ActionTakes(input::MappingAction action, MappingField field);

// The field's label in the editor ("X argument"), which also names it in a refusal.
std::string_view MappingFieldLabel(MappingField field);

// What the user typed. An empty number field leaves the value as a new mapping has it (x and y
// empty: that axis is not driven).
struct MappingForm {
  std::string address;
  input::MappingAction action = input::MappingAction::kCursor;
  std::string x;
  std::string y;
  std::string argument;
  std::string rangeLo;
  std::string rangeHi;
  std::string scale;
  std::string deadzone;
  std::string smoothing;
  std::string threshold;
  input::MouseButton button = input::MouseButton::Left;
  std::string keys;
  std::string text;
  bool steps = false;
};

// The fields as a mapping fills them; numbers in their shortest exact form, an argument
// number of 0 (none) as an empty field.
MappingForm FormOf(const input::MappingDefinition& mapping);

// The mapping the form describes (enabled), or the text of what is wrong, in the language:
// a number field that holds no number. Whether the values are in range is the model's to say.
// Fields the action does not read are not looked at.
std::variant<input::MappingDefinition, std::string> ReadForm(const MappingForm& form,
                                                             locale::Language language);

// The values the action reads, in one line: "x 1, y 2, range 0 to 1".
std::string MappingDetails(const input::MappingDefinition& mapping);

}  // namespace zeltrak::window
