#pragma once
// The order in which monitors are numbered: left to right by their left edges, then top to
// bottom, so the numbers stay the same however the desktop happens to list its monitors.

#include <cstdint>
#include <optional>
#include <span>

#include "input/DesktopInput.h"

namespace zeltrak::input {

// Whether `a` comes before `b` in that order.
constexpr bool MonitorBefore(const DesktopRect& a, const DesktopRect& b) {
  return a.x != b.x ? a.x < b.x : a.y < b.y;
}

// Monitor `number` (1-based) of the list in that order; nothing past the end. Monitors of no
// size are left out. Needs no copy of the list.
std::optional<DesktopRect> NthMonitor(std::span<const DesktopRect> monitors, std::int32_t number);

}  // namespace zeltrak::input
