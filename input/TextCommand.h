#pragma once
// /KEY/TEXT s: types the message's first string as text, whatever the keyboard layout.

#include <string_view>

#include "input/DesktopInput.h"
#include "osc/ArgumentSlots.h"

namespace zeltrak::input {

// Characters typed from one message at most: a datagram holds no more.
inline constexpr std::size_t kMostTypedCharacters = 8192;

void ApplyTextCommand(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                      const osc::MessageCounts& counts, DesktopInput& desktop);

}  // namespace zeltrak::input
