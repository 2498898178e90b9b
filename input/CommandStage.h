#pragma once
// What one message does on the desktop: its cursor command, then its key or text command. The window
// and zeltrak-trace --actions both hand every message here, so they act alike.

#include <string_view>

#include "input/CursorCommand.h"
#include "input/DesktopInput.h"
#include "osc/ArgumentSlots.h"

namespace zeltrak::input {

// `settings` as they stand at the moment this message is handled.
void ApplyCommands(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                   const osc::MessageCounts& counts, const CursorSettings& settings,
                   DesktopInput& desktop);

}  // namespace zeltrak::input
