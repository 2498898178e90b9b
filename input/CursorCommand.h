#pragma once
// The cursor and mouse-button commands (/CURSOR, /CURSOR/X, /CURSOR/LEFT/DOWN ...).

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "input/DesktopInput.h"
#include "osc/ArgumentSlots.h"

namespace zeltrak::input {

// The items of the window's source lists, in list order: the index selected is the source, a
// float slot for the first five and an integer slot for the rest.
inline constexpr std::array<std::string_view, 10> kSourceNames{
    "Float 1", "Float 2", "Float 3", "Float 4", "Float 5",
    "Int 1",   "Int 2",   "Int 3",   "Int 4",   "Int 5"};

// The settings the window holds, read by its caller at the moment the message is handled.
struct CursorSettings {
  bool cursorControl = false;  // "Cursorcontrol" ticked
  int sourceX = 0;             // the X source's index: -1 none, 0-4 Float 1-5, 5-9 Int 1-5
  int sourceY = 1;             // the Y source
  int sourceLeft = 5;          // the left button's source
};

// Every address the cursor commands take, without the leading slash (which is optional).
std::vector<std::string_view> CursorCommandAddresses();

void ApplyCursorCommand(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                        const osc::MessageCounts& counts, const CursorSettings& settings,
                        DesktopInput& desktop);

}  // namespace zeltrak::input
