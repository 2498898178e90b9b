// The Wayland backend on a running wlroots compositor: tests/e2e/wayland_backend_test.sh starts
// headless sway with two outputs, 1920 x 1080 at (0, 0) and 1280 x 720 at (1920, 0), and runs
// this program as a client of it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "input/wayland/WaylandDesktop.h"

namespace zeltrak::input::wayland {
namespace {

class WaylandDesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("WAYLAND_DISPLAY") == nullptr) {
      GTEST_SKIP() << "needs a wlroots compositor: run tests/e2e/wayland_backend_test.sh";
    }
  }
};

TEST_F(WaylandDesktopTest, TheCompositorOffersBothManagers) {
  const WaylandOffer offer = ProbeWayland();
  EXPECT_TRUE(offer.connected);
  EXPECT_TRUE(offer.virtualPointer);
  EXPECT_TRUE(offer.virtualKeyboard);
}

TEST_F(WaylandDesktopTest, TheScreenIsTheOutputLayout) {
  WaylandOpening opening = OpenWaylandDesktop();
  ASSERT_NE(opening.desktop, nullptr) << opening.error;
  DesktopInput& desktop = *opening.desktop;
  EXPECT_EQ(desktop.ScreenWidth(), 3200);
  EXPECT_EQ(desktop.ScreenHeight(), 1080);
  EXPECT_EQ(desktop.MonitorCount(), 2);
  // The outputs numbered left to right, relative to the layout's corner.
  EXPECT_EQ(desktop.MonitorRect(1), (DesktopRect{0, 0, 1920, 1080}));
  EXPECT_EQ(desktop.MonitorRect(2), (DesktopRect{1920, 0, 1280, 720}));
  EXPECT_EQ(desktop.MonitorRect(3), std::nullopt);
}

TEST_F(WaylandDesktopTest, AnswersThePositionLastSet) {
  WaylandOpening opening = OpenWaylandDesktop();
  ASSERT_NE(opening.desktop, nullptr) << opening.error;
  DesktopInput& desktop = *opening.desktop;
  struct Move {
    std::int32_t x, y;
    CursorPoint answered;
  };
  // Before the first move: the layout's centre.
  CursorReading reading = desktop.ReadCursorPos();
  EXPECT_TRUE(reading.ok);
  EXPECT_EQ(reading.position, (CursorPoint{1600, 540}));
  for (const Move& m : {Move{2400, 540, {2400, 540}}, Move{5000, -3, {3199, 0}},
                        Move{-1, 2000, {0, 1079}}, Move{10, 20, {10, 20}}}) {
    desktop.SetCursorPos(m.x, m.y);
    desktop.Flush();
    reading = desktop.ReadCursorPos();
    EXPECT_TRUE(reading.ok);
    EXPECT_EQ(reading.position, m.answered) << "after a move to " << m.x << ", " << m.y;
  }
}

TEST_F(WaylandDesktopTest, NoCompositorUnderThatName) {
  const WaylandOpening opening = OpenWaylandDesktop("no-such-wayland-display");
  EXPECT_EQ(opening.desktop, nullptr);
  EXPECT_EQ(opening.error, "cannot connect to the Wayland display");
  EXPECT_FALSE(ProbeWayland("no-such-wayland-display").connected);
}

}  // namespace
}  // namespace zeltrak::input::wayland
