#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "input/MonitorOrder.h"

namespace zeltrak::input {
namespace {

TEST(MonitorOrderTest, NumbersLeftToRightThenTopToBottom) {
  // Listed out of order: a right monitor, a left one stacked on another, and one of no size.
  const std::vector<DesktopRect> listed = {
      {1920, 0, 1280, 1024}, {0, 1080, 1920, 1080}, {0, 0, 1920, 1080}, {500, 0, 0, 0}};
  const std::vector<std::optional<DesktopRect>> expected = {
      std::nullopt, DesktopRect{0, 0, 1920, 1080}, DesktopRect{0, 1080, 1920, 1080},
      DesktopRect{1920, 0, 1280, 1024}, std::nullopt};
  for (int number = 0; number < static_cast<int>(expected.size()); ++number) {
    EXPECT_EQ(NthMonitor(listed, number), expected[static_cast<std::size_t>(number)])
        << "monitor " << number;
  }
}

TEST(MonitorOrderTest, MirroredMonitorsTakeTheirListOrder) {
  const std::vector<DesktopRect> listed = {{0, 0, 800, 600}, {0, 0, 1024, 768}};
  EXPECT_EQ(NthMonitor(listed, 1), (DesktopRect{0, 0, 800, 600}));
  EXPECT_EQ(NthMonitor(listed, 2), (DesktopRect{0, 0, 1024, 768}));
}

}  // namespace
}  // namespace zeltrak::input
