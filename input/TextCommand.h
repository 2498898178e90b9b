#pragma once
// /KEY/TEXT s: types the message's first string as text, whatever the keyboard layout.

#include <string_view>

#include "input/DesktopInput.h"
#include "osc/ArgumentSlots.h"

namespace zeltrak::input {

// Characters typed from one message at most: a datagram holds no more.
inline constexpr std::size_t kMostTypedCharacters = 8192;

// The command's address without its leading slash, which is optional.
inline constexpr std::string_view kTextCommandAddress = "KEY/TEXT";

void ApplyTextCommand(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                      const osc::MessageCounts& counts, DesktopInput& desktop);

}  // namespace zeltrak::input
