#include "input/MonitorOrder.h"

#include <algorithm>

namespace zeltrak::input {

std::optional<DesktopRect> NthMonitor(std::span<const DesktopRect> monitors,
                                      std::int32_t number) {
  const auto shown = [](const DesktopRect& m) { return m.width > 0 && m.height > 0; };
  // A monitor's rank is how many come before it; equal boxes (mirrors) take their list order.
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (!shown(monitors[i])) continue;
    std::int32_t rank = 1;
    for (std::size_t j = 0; j < monitors.size(); ++j) {
      if (j == i || !shown(monitors[j])) continue;
      if (MonitorBefore(monitors[j], monitors[i]) ||
          (j < i && !MonitorBefore(monitors[i], monitors[j]))) {
        ++rank;
      }
    }
    if (rank == number) return monitors[i];
  }
  return std::nullopt;
}

}  // namespace zeltrak::input
