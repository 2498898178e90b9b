// The monitor log's take waits for the datagrams to pause: while they flow, each batch moves
// the wait past itself, so the log's timer runs out once, at the pause or at the bound, rather
// than waking the GUI thread again and again to find that datagrams are still coming.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "window/LogView.h"
#include "window/MonitorLog.h"

namespace zeltrak::window {
namespace {

// Records the timer the log asks for; the test plays the timer running out.
class TimerRecordingView final : public LogView {
 public:
  bool LogEndsWithLineBreak() override { return true; }
  void AppendLogText(std::string_view utf8) override { text += utf8; }
  int LogLineCount() override { return 1; }
  void RemoveFirstLogLines(int) override {}
  void ClearLog() override { text.clear(); }
  void ShowLogEnd() override { ++takes; }
  void StartLogTimer(int ms) override { starts.push_back(ms); }
  void StopLogTimer() override {}

  std::string text;
  int takes = 0;
  std::vector<int> starts;
};

LogPacing Pacing(int quietMs, int maxWaitMs) {
  LogPacing pacing;
  pacing.quietMs = quietMs;
  pacing.maxWaitMs = maxWaitMs;
  return pacing;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(MonitorLogPacing, EachBatchMovesTheWaitingTakeToAPauseAfterIt) {
  TimerRecordingView view;
  MonitorLog log(view, Pacing(20, 10000));
  log.AddLine("first");
  log.Schedule();
  ASSERT_EQ(view.starts.back(), 0);  // no take yet: the first frame is due at once
  log.FrameDue();                    // a batch came just now: the take waits for a pause
  EXPECT_EQ(view.takes, 0);
  for (int batch = 0; batch < 3; ++batch) {
    Sleep(5);
    log.AddLine("more");
    const std::size_t before = view.starts.size();
    log.Schedule();
    ASSERT_EQ(view.starts.size(), before + 1) << "batch " << batch;
    EXPECT_EQ(view.starts.back(), 20) << "batch " << batch;  // the whole pause from this batch
  }
  Sleep(25);
  log.FrameDue();  // the timer ran out: the datagrams paused
  EXPECT_EQ(view.takes, 1);
  EXPECT_EQ(view.text, "first\nmore\nmore\nmore\n");
}

TEST(MonitorLogPacing, ATakeThatWaitsForAPauseWaitsNoLongerThanItsBound) {
  TimerRecordingView view;
  MonitorLog log(view, Pacing(20, 30));
  log.AddLine("first");
  log.Schedule();
  log.FrameDue();
  Sleep(35);  // past the bound, with the datagrams still flowing
  log.AddLine("more");
  log.Schedule();
  EXPECT_EQ(view.starts.back(), 0);
  log.FrameDue();
  EXPECT_EQ(view.takes, 1);
  EXPECT_EQ(view.text, "first\nmore\n");
}

}  // namespace
}  // namespace zeltrak::window
