// The desktop narrowed to one monitor, over a recorded desktop of two: 1920 x 1080 on the
// left, 1280 x 720 on the right, listed right first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/CommandStage.h"
#include "input/OneMonitorDesktop.h"
#include "input/recording/RecordingDesktop.h"
#include "tests/input/CommandFixture.h"

namespace zeltrak::input {
namespace {

class OneMonitorDesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    backend_.SetScreenSize(3200, 1080);
    backend_.SetMonitors({{1920, 0, 1280, 720}, {0, 0, 1920, 1080}});
  }

  // The actions one message leads to through monitor `number`.
  std::vector<std::string> Send(std::int32_t number, const std::string& address,
                                const std::vector<float>& floats) {
    OneMonitorDesktop desktop(backend_, number);
    osc::ArgumentSlots slots;
    osc::MessageCounts counts;
    testing_support::StoreMessage(slots, counts, floats, {});
    backend_.ClearCalls();
    ApplyCommands(address, slots, counts, CursorSettings{true, 0, 1, 5}, desktop);
    return testing_support::ActionTexts(backend_);
  }

  RecordingDesktop backend_;
};

TEST_F(OneMonitorDesktopTest, FractionsSpanTheChosenMonitor) {
  EXPECT_EQ(Send(2, "/CURSOR", {0.5f, 0.5f}), std::vector<std::string>{"SetCursorPos(2560, 360)"});
  EXPECT_EQ(Send(2, "/CURSOR/X", {1.0f}), std::vector<std::string>{"SetCursorPos(3200, 360)"});
  EXPECT_EQ(Send(1, "/CURSOR", {0.5f, 0.5f}), std::vector<std::string>{"SetCursorPos(960, 540)"});
}

TEST_F(OneMonitorDesktopTest, PositionsCountFromTheMonitorsCorner) {
  backend_.PlaceCursor({2000, 100});
  OneMonitorDesktop desktop(backend_, 2);
  EXPECT_EQ(desktop.ReadCursorPos().position, (CursorPoint{80, 100}));
  EXPECT_EQ(desktop.ScreenWidth(), 1280);
  EXPECT_EQ(desktop.ScreenHeight(), 720);
  // A relative move goes from where the cursor is, and may leave the monitor.
  EXPECT_EQ(Send(2, "/CURSOR/MOVE", {-100.0f, 5.0f}),
            std::vector<std::string>{"SetCursorPos(1900, 105)"});
}

TEST_F(OneMonitorDesktopTest, AMissingMonitorLeavesTheWholeDesktop) {
  EXPECT_EQ(Send(3, "/CURSOR", {0.5f, 0.5f}), std::vector<std::string>{"SetCursorPos(1600, 540)"});
  backend_.PlaceCursor({2000, 100});
  EXPECT_EQ(OneMonitorDesktop(backend_, 3).ReadCursorPos().position, (CursorPoint{2000, 100}));
}

}  // namespace
}  // namespace zeltrak::input
