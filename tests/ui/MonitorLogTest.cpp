// Lines appended in one batch read exactly as lines appended one at a time, whatever the log
// held before; the oldest lines are dropped beyond the limit.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "ui/MonitorLog.h"

namespace zeltrak::ui::test {
namespace {

QString AppendOneByOne(const QString& start, const std::vector<std::string>& lines) {
  QPlainTextEdit memo;
  memo.setPlainText(start);
  MonitorLog log(memo);
  for (const std::string& line : lines) {
    log.AddLine(line);
    log.Flush();
  }
  return memo.toPlainText();
}

QString AppendBatched(const QString& start, const std::vector<std::string>& lines) {
  QPlainTextEdit memo;
  memo.setPlainText(start);
  MonitorLog log(memo);
  for (const std::string& line : lines) log.AddLine(line);
  log.Flush();
  EXPECT_EQ(log.PendingCount(), 0);
  return memo.toPlainText();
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
    EXPECT_EQ(AppendBatched(c.start, lines), c.expected);
  }
}

TEST(MonitorLog, LineBreakBytesFromTheWireStayInsideTheirLine) {
  QPlainTextEdit memo;
  MonitorLog log(memo);
  log.AddLine("String: a\rb\nc");
  log.Flush();
  EXPECT_EQ(memo.blockCount(), 2);
  EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("String: a\u240Db\u240Ac\n"));
}

TEST(MonitorLog, KeepsTheNewestLinesBeyondTheLimit) {
  QPlainTextEdit memo;
  memo.setPlainText(QStringLiteral(" \n"));
  MonitorLog log(memo);
  const int total = kMonitorLogMaxLines + 5000;
  for (int i = 0; i < total; ++i) {
    log.AddLine(std::to_string(i));
    if (i % 7000 == 0) log.Flush();  // batches of uneven size
  }
  log.Flush();
  const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), kMonitorLogMaxLines + 1);
  EXPECT_EQ(lines.front(), QString::number(total - kMonitorLogMaxLines));
  EXPECT_EQ(lines[lines.size() - 2], QString::number(total - 1));
  EXPECT_EQ(lines.back(), QString());
}

}  // namespace
}  // namespace zeltrak::ui::test
