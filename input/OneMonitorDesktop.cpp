#include "input/OneMonitorDesktop.h"

#include <algorithm>
#include <limits>

namespace zeltrak::input {
namespace {

std::int32_t Shifted(std::int32_t value, std::int32_t by) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      std::int64_t{value} + by, std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

CursorReading OneMonitorDesktop::ReadCursorPos() {
  CursorReading reading = desktop_.ReadCursorPos();
  if (!reading.ok) return reading;
  if (const auto monitor = desktop_.MonitorRect(number_)) {
    reading.position = {Shifted(reading.position.x, -monitor->x),
                        Shifted(reading.position.y, -monitor->y)};
  }
  return reading;
}

void OneMonitorDesktop::SetCursorPos(std::int32_t x, std::int32_t y) {
  if (const auto monitor = desktop_.MonitorRect(number_)) {
    desktop_.SetCursorPos(Shifted(x, monitor->x), Shifted(y, monitor->y));
  } else {
    desktop_.SetCursorPos(x, y);
  }
}

std::int32_t OneMonitorDesktop::ScreenWidth() {
  const auto monitor = desktop_.MonitorRect(number_);
  return monitor ? monitor->width : desktop_.ScreenWidth();
}

std::int32_t OneMonitorDesktop::ScreenHeight() {
  const auto monitor = desktop_.MonitorRect(number_);
  return monitor ? monitor->height : desktop_.ScreenHeight();
}

}  // namespace zeltrak::input
