#pragma once
// The argument slots: what the messages received so far left behind, by kind and position.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeltrak::osc {

inline constexpr int kSlotCount = 21;

struct ArgumentSlots {
  std::array<float, kSlotCount> FloatSlots{};  // bits exactly as received
  std::array<std::int32_t, kSlotCount> IntSlots{};
  std::array<std::string, kSlotCount> StringSlots{};
};

// How many arguments of each kind the message being handled has stored so far.
struct MessageCounts {
  std::int32_t FloatCount = 0;
  std::int32_t IntCount = 0;
  std::int32_t StringCount = 0;
  // The message's type-tag string as read, its comma included (empty when it has none); valid
  // while the message is handled. Says the order of the arguments, and the T and F tags that
  // carry no bytes.
  std::string_view TypeTags;
  // The message's address as it arrived, before it was upper-cased; valid as TypeTags is.
  std::string_view Address;
};

}  // namespace zeltrak::osc
