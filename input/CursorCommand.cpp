#include "input/CursorCommand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "input/CommandAddress.h"
#include "input/RoundingConversion.h"

namespace zeltrak::input {
namespace {

constexpr int kFloatSources = 5;
constexpr int kSources = static_cast<int>(kSourceNames.size());
static_assert(kSourceNames[kFloatSources] == "Int 1", "the integer sources follow the floats");

// The commands at a fixed address, each with what it does: set one coordinate from the first
// float, send its mouse action, press its button when the first float rounds to more than
// zero and release it otherwise, scroll a wheel by the first float's notches, or move the
// cursor by the first two floats' pixels.
enum class Fixed { kX, kY, kAction, kPressOrRelease, kWheel, kMoveBy };

struct FixedCommand {
  std::string_view address;  // without the leading slash, which is optional
  Fixed command;
  MouseAction action = MouseAction::LeftDown;  // kAction: sent; kPressOrRelease: the press
  ScrollAxis axis = ScrollAxis::Vertical;      // kWheel
};

// Bounds the work one message can ask of a desktop that scrolls notch by notch.
constexpr double kMostNotches = 100.0;
// Farther than any desktop reaches.
constexpr double kFarthestMove = 1e9;

constexpr auto kFixedCommands = std::to_array<FixedCommand>({
    {"CURSOR/X", Fixed::kX},
    {"CURSOR/Y", Fixed::kY},
    {"CURSOR/LEFT", Fixed::kPressOrRelease, MouseAction::LeftDown},
    {"CURSOR/LEFT/DOWN", Fixed::kAction, MouseAction::LeftDown},
    {"CURSOR/LEFT/UP", Fixed::kAction, MouseAction::LeftUp},
    {"CURSOR/RIGHT", Fixed::kPressOrRelease, MouseAction::RightDown},
    {"CURSOR/RIGHT/DOWN", Fixed::kAction, MouseAction::RightDown},
    {"CURSOR/RIGHT/UP", Fixed::kAction, MouseAction::RightUp},
    {"CURSOR/MIDDLE", Fixed::kPressOrRelease, MouseAction::MiddleDown},
    {"CURSOR/MIDDLE/DOWN", Fixed::kAction, MouseAction::MiddleDown},
    {"CURSOR/MIDDLE/UP", Fixed::kAction, MouseAction::MiddleUp},
    {"CURSOR/BACK/DOWN", Fixed::kAction, MouseAction::BackDown},
    {"CURSOR/BACK/UP", Fixed::kAction, MouseAction::BackUp},
    {"CURSOR/FORWARD/DOWN", Fixed::kAction, MouseAction::ForwardDown},
    {"CURSOR/FORWARD/UP", Fixed::kAction, MouseAction::ForwardUp},
    {"CURSOR/WHEEL", Fixed::kWheel, {}, ScrollAxis::Vertical},
    {"CURSOR/HWHEEL", Fixed::kWheel, {}, ScrollAxis::Horizontal},
    {"CURSOR/MOVE", Fixed::kMoveBy},
});

const FixedCommand* FixedCommandOf(std::string_view address) {
  for (const FixedCommand& entry : kFixedCommands) {
    if (NamesCommand(address, entry.address)) return &entry;
  }
  return nullptr;
}

// A float from the wire times `scale`, kept within `bound` and rounded; nothing for a NaN.
std::optional<std::int32_t> Bounded(float value, double scale, double bound) {
  if (std::isnan(value)) return std::nullopt;
  return RoundingConversion(std::clamp(static_cast<double>(value) * scale, -bound, bound));
}

std::int32_t SumOf(std::int32_t position, std::int32_t offset) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      std::int64_t{position} + offset, std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max()));
}

// The cursor position as the message found it, read on first use only: a read is an X round
// trip, and it has no effect of its own, so a command that needs no position makes none.
class StartPosition {
 public:
  explicit StartPosition(DesktopInput& desktop) : desktop_(desktop) {}

  CursorPoint Get() {
    if (!read_) {
      // A failed read leaves no trustworthy position, so the top-left corner stands in for it.
      const CursorReading reading = desktop_.ReadCursorPos();
      position_ = reading.ok ? reading.position : CursorPoint{};
      read_ = true;
    }
    return position_;
  }

 private:
  DesktopInput& desktop_;
  bool read_ = false;
  CursorPoint position_;
};

// One coordinate of the general command: the chosen source, or the position the message found.
std::int32_t Coordinate(int source, std::int32_t CursorPoint::*axis, StartPosition& start,
                        const osc::ArgumentSlots& slots, const osc::MessageCounts& counts,
                        std::int32_t (DesktopInput::*dimension)(), DesktopInput& desktop) {
  if (source >= 0 && source < kFloatSources && counts.FloatCount > 0) {
    // Any float in this message will do, even if the chosen slot is older.
    const std::optional<std::int32_t> scaled =
        ScaledConversion((desktop.*dimension)(), slots.FloatSlots[source]);
    if (scaled) return *scaled;
  } else if (source >= kFloatSources && source < kSources &&
             source - kFloatSources < counts.IntCount) {
    return slots.IntSlots[source - kFloatSources];
  }
  return start.Get().*axis;
}

// The left-button value of the general command; negative means no button event.
std::int32_t ButtonValue(int source, const osc::ArgumentSlots& slots,
                         const osc::MessageCounts& counts) {
  if (source >= 0 && source < kFloatSources) {
    // Unlike the coordinates, the chosen float itself must come with this message.
    if (counts.FloatCount <= 0 || counts.FloatCount <= source) return -1;
    return RoundingConversion(slots.FloatSlots[source]).value_or(-1);
  }
  if (source >= kFloatSources && source < kSources && counts.IntCount > 0 &&
      source - kFloatSources < counts.IntCount) {
    return slots.IntSlots[source - kFloatSources];
  }
  return -1;
}

void ApplyFixedCommand(const FixedCommand& fixed, const osc::ArgumentSlots& slots,
                       const osc::MessageCounts& counts, StartPosition& start,
                       DesktopInput& desktop) {
  const float first = slots.FloatSlots[0];
  switch (fixed.command) {
    case Fixed::kX:
      if (const auto x = ScaledConversion(desktop.ScreenWidth(), first)) {
        desktop.SetCursorPos(*x, start.Get().y);
      }
      return;
    case Fixed::kY:
      if (const auto y = ScaledConversion(desktop.ScreenHeight(), first)) {
        desktop.SetCursorPos(start.Get().x, *y);
      }
      return;
    case Fixed::kAction:
      desktop.MouseEvent(fixed.action);
      return;
    case Fixed::kPressOrRelease:
      if (const auto value = RoundingConversion(first)) {
        desktop.MouseEvent(*value > 0 ? fixed.action : ReleaseOf(ButtonOf(fixed.action)));
      }
      return;
    case Fixed::kWheel:
      // Only a float of this very message scrolls: an old one would scroll again.
      if (counts.FloatCount < 1) return;
      if (const auto units =
              Bounded(first, kWheelUnitsPerNotch, kMostNotches * kWheelUnitsPerNotch)) {
        if (*units != 0) desktop.MouseWheel(fixed.axis, *units);
      }
      return;
    case Fixed::kMoveBy: {
      if (counts.FloatCount < 2) return;
      const auto dx = Bounded(first, 1.0, kFarthestMove);
      const auto dy = Bounded(slots.FloatSlots[1], 1.0, kFarthestMove);
      if (!dx || !dy) return;
      const CursorPoint from = start.Get();
      desktop.SetCursorPos(SumOf(from.x, *dx), SumOf(from.y, *dy));
      return;
    }
  }
}

constexpr std::string_view kGeneralCommand = "CURSOR";

}  // namespace

std::vector<std::string_view> CursorCommandAddresses() {
  std::vector<std::string_view> addresses{kGeneralCommand};
  for (const FixedCommand& entry : kFixedCommands) addresses.push_back(entry.address);
  return addresses;
}

void ApplyCursorCommand(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                        const osc::MessageCounts& counts, const CursorSettings& settings,
                        DesktopInput& desktop) {
  if (!settings.cursorControl) return;

  StartPosition start(desktop);
  if (const FixedCommand* fixed = FixedCommandOf(upperAddress)) {
    ApplyFixedCommand(*fixed, slots, counts, start, desktop);
    return;
  }
  if (!NamesCommand(upperAddress, kGeneralCommand)) return;

  const std::int32_t x = Coordinate(settings.sourceX, &CursorPoint::x, start, slots, counts,
                                    &DesktopInput::ScreenWidth, desktop);
  const std::int32_t y = Coordinate(settings.sourceY, &CursorPoint::y, start, slots, counts,
                                    &DesktopInput::ScreenHeight, desktop);
  const std::int32_t button = ButtonValue(settings.sourceLeft, slots, counts);

  // The move happens on every general command, even when no source applied.
  desktop.SetCursorPos(x, y);
  if (button < 0) return;
  desktop.MouseEvent(button == 0 ? MouseAction::LeftUp : MouseAction::LeftDown);
}

}  // namespace zeltrak::input
