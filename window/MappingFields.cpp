#include "window/MappingFields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace zeltrak::window {
namespace {

using input::MappingAction;
using input::MappingDefinition;

constexpr std::array<std::string_view, kMappingFieldCount> kLabels{
    "X argument", "Y argument", "Argument", "Range low", "Range high", "Scale", "Dead zone",
    "Smoothing",  "Threshold",  "Button",   "Keys",      "Text",       "Steps"};

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Shortest text that reads back as the same double.
std::string NumberText(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string NotANumberText(locale::Language language, MappingField field, std::string_view text,
                           bool whole) {
  const std::string label(MappingFieldLabel(field));
  const std::string typed(text);
  if (language == locale::Language::kGerman) {
    return label + ": '" + typed + "' ist keine " + (whole ? "ganze Zahl" : "Zahl");
  }
  return label + ": '" + typed + "' is not a " + (whole ? "whole number" : "number");
}

// A decimal number (or "1e-3"), with a point or, as German users write it, a comma; a leading
// plus sign is taken too. Read the same in every locale. False for anything else, and for
// infinities and NaN.
bool ReadDecimal(std::string_view text, double& value) {
  std::string plain(text);
  if (!plain.empty() && plain.front() == '+') {
    plain.erase(0, 1);
    if (!plain.empty() && plain.front() == '-') return false;
  }
  for (char& c : plain) {
    if (c == ',') c = '.';
  }
  if (plain.empty()) return false;
  const char* end = plain.data() + plain.size();
  const auto result = std::from_chars(plain.data(), end, value);
  if (result.ec != std::errc{} || result.ptr != end) return false;
  return std::isfinite(value);
}

bool ReadWhole(std::string_view text, int& value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

}  // namespace

bool ActionTakes(MappingAction action, MappingField field) {
  using F = MappingField;
  switch (action) {
    case MappingAction::kCursor:
      return field == F::kX || field == F::kY || field == F::kRangeLo || field == F::kRangeHi;
    case MappingAction::kMove:
      return field == F::kX || field == F::kY || field == F::kScale || field == F::kDeadzone ||
             field == F::kSmoothing;
    case MappingAction::kButton:
      return field == F::kArgument || field == F::kThreshold || field == F::kButton;
    case MappingAction::kKeys:
      return field == F::kArgument || field == F::kThreshold || field == F::kKeys;
    case MappingAction::kWheel:
    case MappingAction::kHWheel:
      return field == F::kArgument || field == F::kRangeLo || field == F::kRangeHi ||
             field == F::kScale || field == F::kSteps;
    case MappingAction::kText:
      return field == F::kArgument || field == F::kThreshold || field == F::kText;
  }
  return false;
}

std::string_view MappingFieldLabel(MappingField field) {
  return kLabels[static_cast<std::size_t>(field)];
}

MappingForm FormOf(const MappingDefinition& mapping) {
  const auto argumentText = [](int number) {
    return number == 0 ? std::string() : std::to_string(number);
  };
  MappingForm form;
  form.address = mapping.address;
  form.action = mapping.action;
  form.x = argumentText(mapping.x);
  form.y = argumentText(mapping.y);
  form.argument = argumentText(mapping.argument);
  form.rangeLo = NumberText(mapping.rangeLo);
  form.rangeHi = NumberText(mapping.rangeHi);
  form.scale = NumberText(mapping.scale);
  form.deadzone = NumberText(mapping.deadzone);
  form.smoothing = NumberText(mapping.smoothing);
  form.threshold = NumberText(mapping.threshold);
  form.button = mapping.button;
  form.keys = mapping.keys;
  form.text = mapping.text;
  form.steps = mapping.steps;
  return form;
}

std::variant<MappingDefinition, std::string> ReadForm(const MappingForm& form,
                                                      locale::Language language) {
  MappingDefinition mapping;
  mapping.address = std::string(Trimmed(form.address));
  mapping.action = form.action;
  const auto takes = [&](MappingField field) { return ActionTakes(form.action, field); };

  struct WholeField {
    MappingField field;
    const std::string* text;
    int* value;
  };
  const WholeField wholes[] = {{MappingField::kX, &form.x, &mapping.x},
                               {MappingField::kY, &form.y, &mapping.y},
                               {MappingField::kArgument, &form.argument, &mapping.argument}};
  for (const WholeField& whole : wholes) {
    if (!takes(whole.field)) continue;
    const std::string_view text = Trimmed(*whole.text);
    // An axis left empty is not driven; an empty argument keeps the first one.
    if (text.empty()) continue;
    if (!ReadWhole(text, *whole.value)) return NotANumberText(language, whole.field, text, true);
  }

  struct DecimalField {
    MappingField field;
    const std::string* text;
    double* value;
  };
  const DecimalField decimals[] = {{MappingField::kRangeLo, &form.rangeLo, &mapping.rangeLo},
                                   {MappingField::kRangeHi, &form.rangeHi, &mapping.rangeHi},
                                   {MappingField::kScale, &form.scale, &mapping.scale},
                                   {MappingField::kDeadzone, &form.deadzone, &mapping.deadzone},
                                   {MappingField::kSmoothing, &form.smoothing, &mapping.smoothing},
                                   {MappingField::kThreshold, &form.threshold, &mapping.threshold}};
  for (const DecimalField& decimal : decimals) {
    if (!takes(decimal.field)) continue;
    const std::string_view text = Trimmed(*decimal.text);
    if (text.empty()) continue;
    if (!ReadDecimal(text, *decimal.value)) {
      return NotANumberText(language, decimal.field, text, false);
    }
  }

  if (takes(MappingField::kButton)) mapping.button = form.button;
  if (takes(MappingField::kKeys)) mapping.keys = std::string(Trimmed(form.keys));
  // Typed as it stands: spaces may be what the user wants typed.
  if (takes(MappingField::kText)) mapping.text = form.text;
  if (takes(MappingField::kSteps)) mapping.steps = form.steps;
  // The x and y of a new mapping are 0 already: an axis left empty stays undriven.
  if (!takes(MappingField::kX)) mapping.x = 0;
  if (!takes(MappingField::kY)) mapping.y = 0;
  return mapping;
}

std::string MappingDetails(const MappingDefinition& mapping) {
  std::string line;
  const auto add = [&line](std::string_view part) {
    if (!line.empty()) line += ", ";
    line += part;
  };
  const auto axes = [&] {
    if (mapping.x != 0) add("x " + std::to_string(mapping.x));
    if (mapping.y != 0) add("y " + std::to_string(mapping.y));
  };
  const auto range = [&] {
    add("range " + NumberText(mapping.rangeLo) + " to " + NumberText(mapping.rangeHi));
  };
  const auto argument = [&] { add("argument " + std::to_string(mapping.argument)); };
  const auto threshold = [&] { add("threshold " + NumberText(mapping.threshold)); };
  switch (mapping.action) {
    case MappingAction::kCursor:
      axes();
      range();
      break;
    case MappingAction::kMove:
      axes();
      add("scale " + NumberText(mapping.scale));
      if (mapping.deadzone != 0) add("dead zone " + NumberText(mapping.deadzone));
      if (mapping.smoothing != 0) add("smoothing " + NumberText(mapping.smoothing));
      break;
    case MappingAction::kButton:
      add(input::kMappingButtonNames[static_cast<std::size_t>(mapping.button)]);
      argument();
      threshold();
      break;
    case MappingAction::kKeys:
      add("keys " + mapping.keys);
      argument();
      threshold();
      break;
    case MappingAction::kWheel:
    case MappingAction::kHWheel:
      argument();
      if (mapping.steps) {
        add("steps");
      } else {
        range();
      }
      add("scale " + NumberText(mapping.scale));
      break;
    case MappingAction::kText:
      add(mapping.text.empty() ? std::string("the message's text")
                               : "text \"" + mapping.text + "\"");
      argument();
      threshold();
      break;
  }
  return line;
}

}  // namespace zeltrak::window
