#include "input/MappingStage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "input/AddressPattern.h"
#include "input/KeyCommand.h"
#include "input/RoundingConversion.h"
#include "input/TextCommand.h"
#include "input/Utf8Text.h"

namespace zeltrak::input {
namespace {

constexpr std::uint32_t kNoEntry = std::numeric_limits<std::uint32_t>::max();
// Bounds the work one message can ask of a desktop that scrolls notch by notch, as the wheel
// commands do.
constexpr double kMostWheelUnits = 100.0 * kWheelUnitsPerNotch;
// Farther than any desktop reaches.
constexpr double kFarthestMove = 1e9;
// Smoothing of 1 would never move again.
constexpr double kMostSmoothing = 0.99;

std::uint64_t HashOf(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The message's numeric arguments, numbered from 1 in type-tag order, read from the type
// tags once per message however many mappings ask. A value past the slots of its kind, past
// the first kMostMappedArguments, or not a finite number, is missing.
class MessageValues {
 public:
  MessageValues(const osc::ArgumentSlots& slots, const osc::MessageCounts& counts) {
    // The walker stores nothing from a message whose type tags lack their comma.
    if (counts.TypeTags.empty() || counts.TypeTags.front() != ',') return;
    std::int32_t floats = 0;
    std::int32_t ints = 0;
    for (const char tag : counts.TypeTags.substr(1)) {
      if (count_ == kMostMappedArguments) break;
      double value = 0.0;
      bool stored = true;
      if (tag == 'f') {
        stored = floats < counts.FloatCount;
        if (stored) value = slots.FloatSlots[static_cast<std::size_t>(floats)];
        ++floats;
      } else if (tag == 'i') {
        stored = ints < counts.IntCount;
        if (stored) value = slots.IntSlots[static_cast<std::size_t>(ints)];
        ++ints;
      } else if (tag == 'T' || tag == 'F') {
        value = tag == 'T' ? 1.0 : 0.0;
      } else {
        continue;
      }
      values_[count_] = value;
      present_[count_] = stored && std::isfinite(value);
      ++count_;
    }
  }

  std::optional<double> At(int number) const {
    if (number < 1 || number > count_ || !present_[static_cast<std::size_t>(number - 1)]) {
      return std::nullopt;
    }
    return values_[static_cast<std::size_t>(number - 1)];
  }

  bool AnyNumeric() const { return count_ > 0; }

 private:
  std::array<double, kMostMappedArguments> values_{};
  std::array<bool, kMostMappedArguments> present_{};
  int count_ = 0;
};

std::int32_t SumOf(std::int32_t position, std::int32_t offset) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      std::int64_t{position} + offset, std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max()));
}

CursorPoint CursorOf(DesktopInput& desktop) {
  // A failed read leaves no trustworthy position; the top-left corner stands in for it, as
  // for the cursor commands.
  const CursorReading reading = desktop.ReadCursorPos();
  return reading.ok ? reading.position : CursorPoint{};
}

// Takes the whole part of `rest` away: what moves now; the fraction waits for later messages.
std::int32_t WholePart(double& rest) {
  const double whole = std::trunc(rest);
  rest -= whole;
  return static_cast<std::int32_t>(whole);
}

// One mapping of the table, with what it needs at hand and the state it keeps.
struct Mapped {
  std::size_t index = 0;  // in the list given to SetMappings
  MappingDefinition definition;
  std::vector<std::uint32_t> keyCodes;  // keys
  std::u32string text;                  // text, ready to type
  double smoothing = 0.0;

  bool pressed = false;  // button, keys: held; text: the value stands at the threshold
  bool hasPrevious = false;
  double previous = 0.0;            // wheel: the value before
  double smoothedX = 0.0;           // move
  double smoothedY = 0.0;
  double restX = 0.0;               // move: fractions of a pixel not moved yet
  double restY = 0.0;
  double wheelRest = 0.0;           // wheel: fractions of a 120th not scrolled yet

  // Everything but what is held, so nothing stays down that no mapping would let go.
  void Restart() {
    hasPrevious = false;
    previous = smoothedX = smoothedY = restX = restY = wheelRest = 0.0;
  }
};

struct ExactKey {
  std::string address;
  std::uint64_t hash = 0;
  std::vector<std::uint32_t> mapped;  // into Table::mapped, ascending
};

struct Wildcard {
  std::string pattern;
  std::size_t slashes = 0;  // an address with another count cannot match
  std::uint32_t mapped = 0;
};

}  // namespace

struct MappingStage::Table {
  std::vector<Mapped> mapped;  // in list order
  std::vector<ExactKey> exact;
  std::vector<std::uint32_t> buckets;  // into exact, open addressing; kNoEntry is free
  std::uint64_t mask = 0;
  std::vector<Wildcard> wildcards;  // in list order
  std::u32string typed;             // text from the wire, reserved up front
  bool paused = false;

  const ExactKey* Find(std::string_view address) const {
    if (buckets.empty()) return nullptr;
    const std::uint64_t hash = HashOf(address);
    for (std::uint64_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint32_t entry = buckets[at];
      if (entry == kNoEntry) return nullptr;
      const ExactKey& key = exact[entry];
      if (key.hash == hash && key.address == address) return &key;
    }
  }

  // `known` finds an address already added, so a long list builds in linear time.
  void AddExact(std::string address, std::uint32_t mappedIndex,
                std::unordered_map<std::string, std::uint32_t>& known) {
    const auto [at, added] = known.try_emplace(address, static_cast<std::uint32_t>(exact.size()));
    if (!added) {
      exact[at->second].mapped.push_back(mappedIndex);
      return;
    }
    const std::uint64_t hash = HashOf(address);
    exact.push_back({std::move(address), hash, {mappedIndex}});
  }

  void BuildBuckets() {
    buckets.clear();
    if (exact.empty()) return;
    std::size_t size = 8;
    while (size < exact.size() * 2) size *= 2;  // at most half full: probes stay short
    buckets.assign(size, kNoEntry);
    mask = size - 1;
    for (std::uint32_t i = 0; i < exact.size(); ++i) {
      std::uint64_t at = exact[i].hash & mask;
      while (buckets[at] != kNoEntry) at = (at + 1) & mask;
      buckets[at] = i;
    }
  }
};

namespace {

void Release(Mapped& mapping, DesktopInput& desktop) {
  if (!mapping.pressed) return;
  mapping.pressed = false;
  if (mapping.definition.action == MappingAction::kButton) {
    desktop.MouseEvent(ReleaseOf(mapping.definition.button));
  } else if (mapping.definition.action == MappingAction::kKeys) {
    for (auto code = mapping.keyCodes.rbegin(); code != mapping.keyCodes.rend(); ++code) {
      SendKeyCode(*code, KeyAction::Up, desktop);
    }
  }
}

void Press(Mapped& mapping, DesktopInput& desktop) {
  mapping.pressed = true;
  if (mapping.definition.action == MappingAction::kButton) {
    desktop.MouseEvent(PressOf(mapping.definition.button));
  } else {
    for (const std::uint32_t code : mapping.keyCodes) SendKeyCode(code, KeyAction::Down, desktop);
  }
}

// Where a value puts one axis of the cursor: the range onto the screen, kept on it.
std::optional<std::int32_t> ScreenCoordinate(double value, const MappingDefinition& definition,
                                             std::int32_t dimension) {
  const double span = definition.rangeHi - definition.rangeLo;
  if (span == 0.0 || !std::isfinite(span)) return std::nullopt;
  const double along = std::clamp((value - definition.rangeLo) / span, 0.0, 1.0);
  const std::optional<std::int32_t> at = RoundingConversion(along * dimension);
  if (!at) return std::nullopt;
  return std::clamp(*at, std::int32_t{0}, std::max(dimension - 1, 0));
}

bool DriveCursor(const Mapped& mapping, const MessageValues& values, DesktopInput& desktop) {
  const MappingDefinition& definition = mapping.definition;
  std::optional<std::int32_t> x;
  std::optional<std::int32_t> y;
  if (const auto value = values.At(definition.x)) {
    x = ScreenCoordinate(*value, definition, desktop.ScreenWidth());
  }
  if (const auto value = values.At(definition.y)) {
    y = ScreenCoordinate(*value, definition, desktop.ScreenHeight());
  }
  if (!x && !y) return false;
  // Only an axis left alone needs the cursor read: a read is a round trip to the desktop.
  if (!x || !y) {
    const CursorPoint now = CursorOf(desktop);
    if (!x) x = now.x;
    if (!y) y = now.y;
  }
  desktop.SetCursorPos(*x, *y);
  return true;
}

// Exponential smoothing after the dead zone: s = smoothing x s + (1 - smoothing) x value, so a
// jumpy sensor's spikes are spread over the next messages.
void MoveAxis(Mapped& mapping, std::optional<double> value, double& smoothed, double& rest) {
  if (!value) return;
  const MappingDefinition& definition = mapping.definition;
  const double kept = std::abs(*value) < definition.deadzone ? 0.0 : *value;
  smoothed = mapping.smoothing * smoothed + (1.0 - mapping.smoothing) * kept;
  rest = std::clamp(rest + smoothed * definition.scale, -kFarthestMove, kFarthestMove);
}

bool DriveMove(Mapped& mapping, const MessageValues& values, DesktopInput& desktop) {
  const std::optional<double> x = values.At(mapping.definition.x);
  const std::optional<double> y = values.At(mapping.definition.y);
  if (!x && !y) return false;
  MoveAxis(mapping, x, mapping.smoothedX, mapping.restX);
  MoveAxis(mapping, y, mapping.smoothedY, mapping.restY);
  const std::int32_t dx = WholePart(mapping.restX);
  const std::int32_t dy = WholePart(mapping.restY);
  if (dx == 0 && dy == 0) return false;
  const CursorPoint from = CursorOf(desktop);
  desktop.SetCursorPos(SumOf(from.x, dx), SumOf(from.y, dy));
  return true;
}

// Buttons and keys: down as the value reaches the threshold, up as it falls below; a message
// without any numeric argument presses and lets go at once.
bool DrivePress(Mapped& mapping, const MessageValues& values, DesktopInput& desktop) {
  if (!values.AnyNumeric()) {
    Press(mapping, desktop);
    Release(mapping, desktop);
    return true;
  }
  const std::optional<double> value = values.At(mapping.definition.argument);
  if (!value) return false;
  const bool reached = *value >= mapping.definition.threshold;
  if (reached == mapping.pressed) return false;
  if (reached) {
    Press(mapping, desktop);
  } else {
    Release(mapping, desktop);
  }
  return true;
}

bool DriveWheel(Mapped& mapping, const MessageValues& values, DesktopInput& desktop) {
  const MappingDefinition& definition = mapping.definition;
  const std::optional<double> value = values.At(definition.argument);
  if (!value) return false;
  // In 120ths, the scale applied before the range so whole steps stay exact.
  const double unitsPerValue = definition.scale * kWheelUnitsPerNotch;
  double units = 0.0;
  if (definition.steps) {
    units = *value * unitsPerValue;
  } else {
    // The first value is where the fader or rotary stands; only changes scroll.
    const bool first = !mapping.hasPrevious;
    const double change = *value - mapping.previous;
    mapping.previous = *value;
    mapping.hasPrevious = true;
    const double span = definition.rangeHi - definition.rangeLo;
    if (first || span == 0.0) return false;
    units = change * unitsPerValue / span;
  }
  if (!std::isfinite(units)) return false;
  mapping.wheelRest += std::clamp(units, -kMostWheelUnits, kMostWheelUnits);
  const std::int32_t whole = WholePart(mapping.wheelRest);
  if (whole == 0) return false;
  desktop.MouseWheel(
      definition.action == MappingAction::kHWheel ? ScrollAxis::Horizontal : ScrollAxis::Vertical,
      whole);
  return true;
}

bool Type(const Mapped& mapping, const osc::ArgumentSlots& slots,
          const osc::MessageCounts& counts, std::u32string& typed, DesktopInput& desktop) {
  if (!mapping.text.empty()) {
    desktop.TypeText(mapping.text);
    return true;
  }
  // Only a string of this very message is typed: an old one would be typed again.
  if (counts.StringCount < 1) return false;
  TypableCharactersInto(typed, slots.StringSlots[0], kMostTypedCharacters);
  if (typed.empty()) return false;
  desktop.TypeText(typed);
  return true;
}

bool DriveText(Mapped& mapping, const MessageValues& values, const osc::ArgumentSlots& slots,
               const osc::MessageCounts& counts, std::u32string& typed, DesktopInput& desktop) {
  if (!values.AnyNumeric()) return Type(mapping, slots, counts, typed, desktop);
  const std::optional<double> value = values.At(mapping.definition.argument);
  if (!value) return false;
  const bool reached = *value >= mapping.definition.threshold;
  const bool rose = reached && !mapping.pressed;
  mapping.pressed = reached;
  return rose && Type(mapping, slots, counts, typed, desktop);
}

bool Drive(Mapped& mapping, const MessageValues& values, const osc::ArgumentSlots& slots,
           const osc::MessageCounts& counts, std::u32string& typed, DesktopInput& desktop) {
  switch (mapping.definition.action) {
    case MappingAction::kCursor:
      return DriveCursor(mapping, values, desktop);
    case MappingAction::kMove:
      return DriveMove(mapping, values, desktop);
    case MappingAction::kButton:
    case MappingAction::kKeys:
      return DrivePress(mapping, values, desktop);
    case MappingAction::kWheel:
    case MappingAction::kHWheel:
      return DriveWheel(mapping, values, desktop);
    case MappingAction::kText:
      return DriveText(mapping, values, slots, counts, typed, desktop);
  }
  return false;
}

bool TakesString(const std::vector<std::string_view>& bare, std::string_view pattern) {
  std::string slashed;
  for (const std::string_view address : bare) {
    if (PatternMatches(pattern, address)) return true;
    slashed.assign(1, '/');
    slashed.append(address);
    if (PatternMatches(pattern, slashed)) return true;
  }
  return false;
}

}  // namespace

bool ClaimsBuiltInAddress(std::string_view pattern) {
  const std::string upper = UpperCasePattern(pattern);
  std::vector<std::string_view> fixed = CursorCommandAddresses();
  fixed.push_back(kTextCommandAddress);
  if (TakesString(fixed, upper)) return true;
  // A key command takes every address that goes on past its beginning.
  for (const std::string_view prefix : KeyCommandPrefixes()) {
    if (PatternMatchesLongerThan(upper, prefix)) return true;
  }
  return false;
}

MappingStage::MappingStage() : table_(std::make_unique<Table>()) {}

MappingStage::~MappingStage() = default;

void MappingStage::SetMappings(const std::vector<MappingDefinition>& mappings,
                               DesktopInput& desktop) {
  for (Mapped& mapping : table_->mapped) Release(mapping, desktop);

  auto table = std::make_unique<Table>();
  std::unordered_map<std::string, std::uint32_t> known;
  AddressFilter filter;
  bool typesFromWire = false;
  for (std::size_t i = 0; i < mappings.size(); ++i) {
    const MappingDefinition& definition = mappings[i];
    // A built-in address stays the built-in command's, whoever wrote the list.
    if (!definition.enabled || definition.address.empty() ||
        static_cast<int>(definition.button) >= kMouseButtonCount ||
        static_cast<std::size_t>(definition.action) >= kMappingActionNames.size() ||
        ClaimsBuiltInAddress(definition.address)) {
      continue;
    }
    Mapped mapping;
    mapping.index = i;
    mapping.definition = definition;
    mapping.smoothing = std::isfinite(definition.smoothing)
                            ? std::clamp(definition.smoothing, 0.0, kMostSmoothing)
                            : 0.0;
    if (definition.action == MappingAction::kKeys) mapping.keyCodes = KeyCodesOf(definition.keys);
    if (definition.action == MappingAction::kText) {
      mapping.text = TypableCharacters(definition.text, kMostTypedCharacters);
      typesFromWire = typesFromWire || definition.text.empty();
    }
    const auto at = static_cast<std::uint32_t>(table->mapped.size());
    std::string upper = UpperCasePattern(definition.address);
    if (HasWildcards(upper)) {
      const auto slashes = static_cast<std::size_t>(std::count(upper.begin(), upper.end(), '/'));
      filter.AddWildcard(upper);
      table->wildcards.push_back({std::move(upper), slashes, at});
    } else {
      filter.AddExact(upper);
      table->AddExact(std::move(upper), at, known);
    }
    table->mapped.push_back(std::move(mapping));
  }
  table->BuildBuckets();
  if (typesFromWire) table->typed.reserve(kMostTypedCharacters);
  table_ = std::move(table);
  filter_ = filter;
  empty_ = table_->mapped.empty();
}

void MappingStage::Pause() { table_->paused = true; }

void MappingStage::ReleaseAll(DesktopInput& desktop) {
  for (Mapped& mapping : table_->mapped) Release(mapping, desktop);
  Pause();
}

std::optional<std::size_t> MappingStage::ApplyMatched(std::string_view upperAddress,
                                                      const osc::ArgumentSlots& slots,
                                                      const osc::MessageCounts& counts,
                                                      DesktopInput& desktop) {
  Table& table = *table_;
  if (table.paused) {
    // What moved while nothing acted must not scroll or move all at once now.
    table.paused = false;
    for (Mapped& mapping : table.mapped) mapping.Restart();
  }

  const ExactKey* exact = table.Find(upperAddress);
  const bool tryWildcards = !table.wildcards.empty();
  if (exact == nullptr && !tryWildcards) return std::nullopt;
  const std::size_t wildcardCount = tryWildcards ? table.wildcards.size() : 0;
  const std::size_t slashes =
      tryWildcards
          ? static_cast<std::size_t>(std::count(upperAddress.begin(), upperAddress.end(), '/'))
          : 0;

  // The exact and the wildcard mappings that match, merged back into list order.
  // Read from the type tags once a mapping takes the message.
  std::optional<MessageValues> values;
  std::optional<std::size_t> last;
  const std::size_t exactCount = exact != nullptr ? exact->mapped.size() : 0;
  std::size_t e = 0;
  std::size_t w = 0;
  for (;;) {
    std::uint32_t next = 0;
    if (e < exactCount &&
        (w >= wildcardCount || exact->mapped[e] < table.wildcards[w].mapped)) {
      next = exact->mapped[e++];
    } else if (w < wildcardCount) {
      const Wildcard& wildcard = table.wildcards[w++];
      if (wildcard.slashes != slashes || !PatternMatches(wildcard.pattern, upperAddress)) continue;
      next = wildcard.mapped;
    } else {
      break;
    }
    if (!values) values.emplace(slots, counts);
    Mapped& mapping = table.mapped[next];
    if (Drive(mapping, *values, slots, counts, table.typed, desktop)) last = mapping.index;
  }
  return last;
}

}  // namespace zeltrak::input
