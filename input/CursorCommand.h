#pragma once
// The cursor and mouse-button commands (/CURSOR, /CURSOR/X, /CURSOR/LEFT/DOWN ...).

#include <cstdint>
#include <string_view>

#include "input/DesktopInput.h"
#include "osc/ArgumentSlots.h"

namespace zeltrak::input {

// The settings the window holds, read by its caller at the moment the message is handled.
struct CursorSettings {
  bool cursorControl = false;  // "Cursorcontrol" ticked
  int sourceX = 0;             // selected index of CoX: -1 none, 0-4 Float 1-5, 5-9 Int 1-5
  int sourceY = 1;             // CoY
  int sourceLeft = 5;          // coLeft
};

void ApplyCursorCommand(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                        const osc::MessageCounts& counts, const CursorSettings& settings,
                        DesktopInput& desktop);

}  // namespace zeltrak::input
