// Lines appended in one batch read exactly as lines appended one at a time, whatever the log
// held before; the oldest lines are dropped beyond the limit.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>
#include <vector>

#include "ui/qt/LogTextArea.h"
#include "window/MonitorLog.h"

namespace zeltrak::ui::qt::test {
namespace {

using window::kMonitorLogLinesPerEdit;
using window::kMonitorLogLinesPerYieldingEdit;
using window::kMonitorLogMaxLines;
using window::kMonitorLogMsPerTurn;
using window::MonitorLog;

// The log's model over a real text area, paced by the area's Qt timer.
struct LogOnTextArea {
  explicit LogOnTextArea(LogTextArea& memo, window::LogPacing pacing = {})
      : view(memo), log(view, pacing) {
    view.SetTimerDue([this] { log.FrameDue(); });
  }
  LogTextArea& view;
  MonitorLog log;
};

window::LogPacing Pacing(int linesPerEdit, int msPerTurn, int frameMs = window::kMonitorLogFrameMs,
                         int quietMs = window::kMonitorLogQuietMs) {
  return window::LogPacing{linesPerEdit, msPerTurn, frameMs, quietMs, 0};
}

QString AppendOneByOne(const QString& start, const std::vector<std::string>& lines) {
  LogTextArea memo;
  memo.SetPlainText(start);
  LogOnTextArea onMemo(memo);
  MonitorLog& log = onMemo.log;
  for (const std::string& line : lines) {
    log.AddLine(line);
    log.Flush();
  }
  return memo.PlainText();
}

// Runs the event loop until the log has taken every queued line (at most 20 s).
bool Drained(const MonitorLog& log) {
  QElapsedTimer clock;
  clock.start();
  while (log.PendingCount() > 0 && clock.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return log.PendingCount() == 0;
}

QString AppendBatched(const QString& start, const std::vector<std::string>& lines, int linesPerEdit,
                      int msPerTurn) {
  LogTextArea memo;
  memo.SetPlainText(start);
  LogOnTextArea onMemo(memo, Pacing(linesPerEdit, msPerTurn));
  MonitorLog& log = onMemo.log;
  for (const std::string& line : lines) log.AddLine(line);
  log.Flush();
  EXPECT_TRUE(Drained(log));
  return memo.PlainText();
}

TEST(MonitorLog, BatchReadsLineForLineAsSingleAppends) {
  const std::vector<std::string> lines = {"first", "", "L\xE4nge 20", "last "};
  struct Case {
    QString start;
    QString expected;
  };
  const Case cases[] = {
      {QString(), QString::fromUtf8("first\n\nLänge 20\nlast \n")},
      {QStringLiteral(" \n"), QString::fromUtf8(" \nfirst\n\nLänge 20\nlast \n")},
      // Behind typed text the empty line only ends "first" with a break.
      {QStringLiteral(" \ntyped"), QString::fromUtf8(" \ntyped\nfirst\nLänge 20\nlast \n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.toStdString());
    EXPECT_EQ(AppendOneByOne(c.start, lines), c.expected);
    EXPECT_EQ(AppendBatched(c.start, lines, kMonitorLogLinesPerEdit, kMonitorLogMsPerTurn),
              c.expected);
    // Split over several edits of one line: within one turn, and one per turn.
    EXPECT_EQ(AppendBatched(c.start, lines, 1, kMonitorLogMsPerTurn), c.expected);
    EXPECT_EQ(AppendBatched(c.start, lines, 1, 0), c.expected);
  }
}

TEST(MonitorLog, ClearDropsWhatIsStillQueued) {
  LogTextArea memo;
  LogOnTextArea onMemo(memo, Pacing(2, 0));  // one edit of two lines per turn
  MonitorLog& log = onMemo.log;
  for (const char* line : {"a", "b", "c", "d", "e"}) log.AddLine(line);
  log.Flush();
  EXPECT_EQ(memo.PlainText(), QStringLiteral("a\nb\n"));
  log.Clear();
  EXPECT_TRUE(Drained(log));
  EXPECT_EQ(memo.PlainText(), QString());
  log.AddLine("f");
  log.Flush();
  EXPECT_EQ(memo.PlainText(), QStringLiteral("f\n"));
}

TEST(MonitorLog, TakesQueuedLinesAtMostOncePerFrame) {
  LogTextArea memo;
  constexpr int kLongFrameMs = 60000;  // no second take can come due during the test
  LogOnTextArea onMemo(memo, Pacing(kMonitorLogLinesPerEdit, kMonitorLogMsPerTurn, kLongFrameMs));
  MonitorLog& log = onMemo.log;
  log.AddLine("a");
  log.Schedule();  // no take yet: this one is due at once
  EXPECT_EQ(memo.PlainText(), QString()) << "a take belongs to the event loop, not the writer";
  EXPECT_TRUE(Drained(log));
  EXPECT_EQ(memo.PlainText(), QStringLiteral("a\n"));

  log.AddLine("b");
  log.Schedule();
  log.Schedule();
  for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(log.PendingCount(), 1) << "a second take came within the frame";
  EXPECT_EQ(memo.PlainText(), QStringLiteral("a\n"));
  log.Flush();  // a direct take is never held back
  EXPECT_EQ(memo.PlainText(), QStringLiteral("a\nb\n"));
}

TEST(MonitorLog, ATakeGivesWayToWaitingDatagramsButIsNotStarvedByThem) {
  LogTextArea memo;
  constexpr int kLines = 1000;
  LogOnTextArea onMemo(memo, Pacing(kMonitorLogLinesPerEdit, kMonitorLogMsPerTurn, 0, 0));
  MonitorLog& log = onMemo.log;
  bool waiting = true;
  int asked = 0;
  log.SetInputWaiting([&] {
    ++asked;
    return waiting;
  });
  for (int i = 0; i < kLines; ++i) log.AddLine(std::to_string(i));
  log.Schedule();
  QElapsedTimer clock;
  clock.start();
  // One pass of the event loop at a time, so the take is looked at before any follow-up.
  while (log.PendingCount() == kLines && clock.elapsed() < 5000) {
    QCoreApplication::processEvents();
  }
  // One small edit, then the datagrams go first.
  EXPECT_EQ(log.PendingCount(), kLines - kMonitorLogLinesPerYieldingEdit);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(memo.LogLineCount(), kMonitorLogLinesPerYieldingEdit + 1);

  // Datagrams that never stop waiting hold the rest back at most a bounded while.
  ASSERT_TRUE(Drained(log));
  const QStringList lines = memo.PlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), kLines + 1);
  EXPECT_EQ(lines.front(), QStringLiteral("0"));
  EXPECT_EQ(lines[kLines - 1], QString::number(kLines - 1));

  // A direct take never asks.
  asked = 0;
  log.AddLine("direct");
  log.Flush();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(log.PendingCount(), 0);
}

// The pacing of a dear control (the Windows view's): a take waits out a stream of batches
// for as long as maxWaitMs, and gives way in edits of linesPerYieldingEdit lines.
TEST(MonitorLog, APacingCanWaitLongerForAPauseAndGiveWayInLargerEdits) {
  LogTextArea memo;
  constexpr int kLines = 1000;
  constexpr int kYieldingEdit = 300;
  window::LogPacing pacing = Pacing(500, kMonitorLogMsPerTurn, 0, 2000);
  pacing.maxWaitMs = 60000;
  pacing.linesPerYieldingEdit = kYieldingEdit;
  LogOnTextArea onMemo(memo, pacing);
  MonitorLog& log = onMemo.log;
  log.SetInputWaiting([] { return true; });
  for (int i = 0; i < kLines; ++i) log.AddLine(std::to_string(i));
  // Batches every 10 ms for half a second: none of it is a pause of 2 s, so nothing is taken.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 500) {
    log.Schedule();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(log.PendingCount(), kLines);
  // After the pause, one edit of the larger size, then the datagrams go first again.
  clock.restart();
  while (log.PendingCount() == kLines && clock.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  EXPECT_EQ(log.PendingCount(), kLines - kYieldingEdit);
  EXPECT_EQ(memo.LogLineCount(), kYieldingEdit + 1);
}

TEST(MonitorLog, LineBreakBytesFromTheWireStayInsideTheirLine) {
  LogTextArea memo;
  LogOnTextArea onMemo(memo);
  MonitorLog& log = onMemo.log;
  log.AddLine("String: a\rb\nc");
  log.Flush();
  EXPECT_EQ(memo.LogLineCount(), 2);
  EXPECT_EQ(memo.PlainText(), QString::fromUtf8("String: a\u240Db\u240Ac\n"));
}

TEST(MonitorLog, AVeryLongLineStaysWholeOnOneUnwrappedLine) {
  LogTextArea memo;
  memo.SetPlainText(QString());
  LogOnTextArea onMemo(memo);
  memo.resize(300, 200);
  const std::string longLine = "/" + std::string(window::kLogUnwrappedLineChars + 10, 'A');
  // As long as the bound, with a blank in it: that one wraps.
  const std::string wrapping = "/" + std::string(window::kLogUnwrappedLineChars - 11, 'B') + " C";
  onMemo.log.AddLine(longLine);
  onMemo.log.AddLine("Format-Tag: ,");
  onMemo.log.AddLine(wrapping);
  onMemo.log.Flush();
  EXPECT_EQ(memo.PlainText().toStdString(), longLine + "\nFormat-Tag: ,\n" + wrapping + "\n");
  EXPECT_EQ(memo.RowCount(0), 1);
  EXPECT_EQ(memo.RowCount(1), 1);
  EXPECT_GT(memo.RowCount(2), 1);
}

TEST(MonitorLog, KeepsTheNewestLinesBeyondTheLimit) {
  LogTextArea memo;
  memo.SetPlainText(QStringLiteral(" \n"));
  LogOnTextArea onMemo(memo, Pacing(3000, 0));  // the queue outgrows the log between turns
  MonitorLog& log = onMemo.log;
  const int total = 2 * kMonitorLogMaxLines + 5000;
  for (int i = 0; i < total; ++i) {
    log.AddLine(std::to_string(i));
    if (i % 7000 == 0) log.Flush();  // batches of uneven size
  }
  log.Flush();
  ASSERT_TRUE(Drained(log));
  const QStringList lines = memo.PlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), kMonitorLogMaxLines + 1);
  EXPECT_EQ(lines.front(), QString::number(total - kMonitorLogMaxLines));
  EXPECT_EQ(lines[lines.size() - 2], QString::number(total - 1));
  EXPECT_EQ(lines.back(), QString());
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
