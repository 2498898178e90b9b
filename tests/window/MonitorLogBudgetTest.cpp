// The monitor log's byte budget: whatever the lines' length, the control keeps the newest
// lines within it, oldest first out, and lines the budget would drop before they are shown
// never become the control's text.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/window/RecordingView.h"
#include "window/MonitorLog.h"

namespace zeltrak::window {
namespace {

constexpr std::size_t kBudget = 64 * 1024;
constexpr std::size_t kLineBytes = 1000;
// Whole lines (each with its line break) that fit the budget.
constexpr int kKept = static_cast<int>(kBudget / (kLineBytes + 1));

// Line i: its number, then letters up to kLineBytes.
std::string Line(int i) {
  std::string line = std::to_string(i) + ":";
  while (line.size() < kLineBytes) line += static_cast<char>('a' + line.size() % 26);
  return line;
}

// The lines from `first` up to `end`, as the control holds them.
std::string Lines(int first, int end) {
  std::string text;
  for (int i = first; i < end; ++i) text += Line(i) + "\n";
  return text;
}

LogPacing SmallBudget() {
  LogPacing pacing;
  pacing.maxBytes = kBudget;
  pacing.msPerTurn = 60000;  // every take puts in all that is queued
  return pacing;
}

TEST(MonitorLogBudget, TheNewestLinesStayWithinTheBudgetOldestFirstOut) {
  test::RecordingView view;
  MonitorLog log(view, SmallBudget());
  constexpr int kLines = 3 * kKept;
  for (int i = 0; i < kLines; ++i) {
    log.AddLine(Line(i));
    if (i % 10 == 9) log.Flush();  // shown a few at a time, so the control is trimmed
  }
  log.Flush();
  EXPECT_GT(view.trims, 0);
  EXPECT_LE(view.log.size(), kBudget);
  EXPECT_EQ(view.log, Lines(kLines - kKept, kLines));
}

TEST(MonitorLogBudget, LinesTheBudgetWouldDropBeforeTheyAreShownNeverReachTheControl) {
  test::RecordingView view;
  MonitorLog log(view, SmallBudget());
  constexpr int kLines = 5 * kKept;
  for (int i = 0; i < kLines; ++i) log.AddLine(Line(i));
  log.Flush();
  EXPECT_EQ(view.trims, 0);  // nothing had to be taken out again
  EXPECT_EQ(view.edits, 1);  // one edit, with the newest lines only
  EXPECT_EQ(view.log, Lines(kLines - kKept, kLines));
}

}  // namespace
}  // namespace zeltrak::window
