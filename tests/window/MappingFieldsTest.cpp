#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "window/MappingFields.h"

namespace zeltrak::window {
namespace {

using input::MappingAction;
using input::MappingDefinition;
using input::MouseButton;
using locale::Language;

// A mapping with the values `set` gives it beside a new mapping's.
template <typename Set>
MappingDefinition Mapping(std::string address, MappingAction action, Set&& set) {
  MappingDefinition mapping;
  mapping.address = std::move(address);
  mapping.action = action;
  set(mapping);
  return mapping;
}

MappingDefinition Read(const MappingForm& form) {
  auto read = ReadForm(form, Language::kEnglish);
  if (auto* text = std::get_if<std::string>(&read)) {
    ADD_FAILURE() << "refused: " << *text;
    return {};
  }
  return std::get<MappingDefinition>(read);
}

std::string Refusal(const MappingForm& form, Language language = Language::kEnglish) {
  auto read = ReadForm(form, language);
  auto* text = std::get_if<std::string>(&read);
  return text != nullptr ? *text : "(taken)";
}

// Every action's own values survive the way through the editor's text and back, exactly
// (0.1 and 1/3 have no short decimal form).
TEST(MappingFieldsTest, EachActionRoundTripsThroughTheFields) {
  const MappingDefinition mappings[] = {
      Mapping("/3/xy", MappingAction::kCursor,
              [](auto& m) {
                m.x = 2;
                m.y = 1;
                m.rangeLo = 1;
                m.rangeHi = 0.1;
              }),
      Mapping("/accxyz", MappingAction::kMove,
              [](auto& m) {
                m.x = 1;
                m.scale = 1.0 / 3;
                m.deadzone = 0.05;
                m.smoothing = 0.75;
              }),
      Mapping("/2/push1", MappingAction::kButton,
              [](auto& m) {
                m.argument = 3;
                m.threshold = 0.25;
                m.button = MouseButton::Forward;
              }),
      Mapping("/2/push2", MappingAction::kKeys,
              [](auto& m) {
                m.threshold = 1;
                m.keys = "16+65";
              }),
      Mapping("/1/fader1", MappingAction::kWheel,
              [](auto& m) {
                m.rangeLo = -1;
                m.rangeHi = 1;
                m.scale = 20;
              }),
      Mapping("/enc", MappingAction::kHWheel,
              [](auto& m) {
                m.argument = 2;
                m.scale = 1;
                m.steps = true;
              }),
      Mapping("/*/touch01", MappingAction::kText, [](auto& m) { m.text = " Grüße "; }),
  };
  for (const MappingDefinition& mapping : mappings) {
    SCOPED_TRACE(mapping.address);
    EXPECT_EQ(Read(FormOf(mapping)), mapping);
  }
}

TEST(MappingFieldsTest, EmptyFieldsKeepANewMappingsValuesAndAnEmptyAxisIsNotDriven) {
  MappingForm form;
  form.address = "  /3/xy ";
  form.action = MappingAction::kCursor;
  form.y = "2";
  const MappingDefinition mapping = Read(form);
  EXPECT_EQ(mapping.address, "/3/xy");
  EXPECT_EQ(mapping.x, 0);
  EXPECT_EQ(mapping.y, 2);
  EXPECT_EQ(mapping.rangeLo, 0.0);
  EXPECT_EQ(mapping.rangeHi, 1.0);
  EXPECT_TRUE(mapping.enabled);
}

// What a field holds is looked at only when the action reads it: a cursor mapping made from
// a form that held a button's values carries none of them.
TEST(MappingFieldsTest, FieldsTheActionDoesNotReadAreLeftOut) {
  MappingForm form;
  form.address = "/3/xy";
  form.action = MappingAction::kCursor;
  form.x = "1";
  form.argument = "not a number";
  form.threshold = "0.9";
  form.keys = "16+65";
  form.button = MouseButton::Right;
  form.steps = true;
  const MappingDefinition mapping = Read(form);
  EXPECT_EQ(mapping, Mapping("/3/xy", MappingAction::kCursor, [](auto& m) { m.x = 1; }));

  form.action = MappingAction::kButton;
  EXPECT_EQ(Refusal(form), "Argument: 'not a number' is not a whole number");
  form.argument = "2";
  const MappingDefinition button = Read(form);
  EXPECT_EQ(button.x, 0);
  EXPECT_EQ(button.button, MouseButton::Right);
  EXPECT_EQ(button.threshold, 0.9);
  EXPECT_TRUE(button.keys.empty());
}

TEST(MappingFieldsTest, NumbersInEveryWrittenForm) {
  struct Case {
    const char* typed;
    double value;
  };
  for (const Case& c : {Case{"0.5", 0.5}, Case{"0,5", 0.5}, Case{"+2", 2.0}, Case{"-1", -1.0},
                        Case{" 1e-2 ", 0.01}, Case{".25", 0.25}}) {
    SCOPED_TRACE(c.typed);
    MappingForm form;
    form.address = "/m";
    form.action = MappingAction::kMove;
    form.x = "1";
    form.scale = c.typed;
    EXPECT_EQ(Read(form).scale, c.value);
  }
}

TEST(MappingFieldsTest, AFieldWithoutANumberIsNamed) {
  struct Case {
    MappingAction action;
    std::string MappingForm::*field;
    const char* typed;
    const char* refusal;
  };
  const Case cases[] = {
      {MappingAction::kMove, &MappingForm::x, "1.5", "X argument: '1.5' is not a whole number"},
      {MappingAction::kCursor, &MappingForm::y, "two", "Y argument: 'two' is not a whole number"},
      {MappingAction::kMove, &MappingForm::scale, "10px", "Scale: '10px' is not a number"},
      {MappingAction::kMove, &MappingForm::deadzone, "inf", "Dead zone: 'inf' is not a number"},
      {MappingAction::kMove, &MappingForm::smoothing, "nan", "Smoothing: 'nan' is not a number"},
      {MappingAction::kCursor, &MappingForm::rangeHi, "+-1", "Range high: '+-1' is not a number"},
      {MappingAction::kKeys, &MappingForm::threshold, "0.5.1",
       "Threshold: '0.5.1' is not a number"},
      {MappingAction::kWheel, &MappingForm::argument, "99999999999",
       "Argument: '99999999999' is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    MappingForm form;
    form.address = "/m";
    form.action = c.action;
    form.*c.field = c.typed;
    EXPECT_EQ(Refusal(form), c.refusal);
  }
  MappingForm form;
  form.address = "/m";
  form.action = MappingAction::kMove;
  form.scale = "x";
  EXPECT_EQ(Refusal(form, Language::kGerman), "Scale: 'x' ist keine Zahl");
}

TEST(MappingFieldsTest, DetailsNameWhatTheActionReads) {
  struct Case {
    MappingDefinition mapping;
    const char* details;
  };
  const auto none = [](auto&) {};
  const Case cases[] = {
      {Mapping("", MappingAction::kCursor,
               [](auto& m) {
                 m.x = 1;
                 m.y = 2;
               }),
       "x 1, y 2, range 0 to 1"},
      {Mapping("", MappingAction::kCursor,
               [](auto& m) {
                 m.y = 1;
                 m.rangeLo = 1;
                 m.rangeHi = 0;
               }),
       "y 1, range 1 to 0"},
      {Mapping("", MappingAction::kMove,
               [](auto& m) {
                 m.x = 1;
                 m.y = 2;
                 m.deadzone = 0.1;
               }),
       "x 1, y 2, scale 10, dead zone 0.1"},
      {Mapping("", MappingAction::kButton, [](auto& m) { m.button = MouseButton::Middle; }),
       "middle, argument 1, threshold 0.5"},
      {Mapping("", MappingAction::kKeys, [](auto& m) { m.keys = "17+67"; }),
       "keys 17+67, argument 1, threshold 0.5"},
      {Mapping("", MappingAction::kWheel, none), "argument 1, range 0 to 1, scale 10"},
      {Mapping("", MappingAction::kHWheel,
               [](auto& m) {
                 m.scale = 1;
                 m.steps = true;
               }),
       "argument 1, steps, scale 1"},
      {Mapping("", MappingAction::kText, none), "the message's text, argument 1, threshold 0.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(MappingDetails(c.mapping), c.details);
}

}  // namespace
}  // namespace zeltrak::window
