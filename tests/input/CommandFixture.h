#pragma once
// A message as the walker would leave it: its arguments in the slots and its counts.

#include <cstdint>
#include <string>
#include <vector>

#include "input/recording/RecordingDesktop.h"
#include "osc/ArgumentSlots.h"

namespace zeltrak::input::testing_support {

inline void StoreMessage(osc::ArgumentSlots& slots, osc::MessageCounts& counts,
                         const std::vector<float>& floats, const std::vector<std::int32_t>& ints) {
  counts = {};
  for (float f : floats) slots.FloatSlots[static_cast<std::size_t>(counts.FloatCount++)] = f;
  for (std::int32_t i : ints) slots.IntSlots[static_cast<std::size_t>(counts.IntCount++)] = i;
}

inline std::vector<std::string> ActionTexts(const RecordingDesktop& desktop) {
  std::vector<std::string> texts;
  for (const DesktopCall& call : desktop.Actions()) texts.push_back(call.ToString());
  return texts;
}

}  // namespace zeltrak::input::testing_support
