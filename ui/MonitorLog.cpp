#include "ui/MonitorLog.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "locale/Windows1252.h"

namespace zeltrak::ui {

MonitorLog::MonitorLog(QPlainTextEdit& memo) : memo_(memo) {
  // One more block than lines: the empty block behind the last line break.
  memo_.setMaximumBlockCount(kMonitorLogMaxLines + 1);
}

QString MonitorLog::ScreenText(std::string_view line) {
  std::string utf8;
  locale::AppendUtf8FromWindows1252(utf8, line);
  QString text = QString::fromStdString(utf8);
  for (QChar& c : text) {
    if (c == QLatin1Char('\n')) c = QChar(0x240A);
    if (c == QLatin1Char('\r')) c = QChar(0x240D);
  }
  return text;
}

void MonitorLog::AddLine(std::string_view line) { pending_.append(ScreenText(line)); }

void MonitorLog::Flush() {
  if (pending_.isEmpty()) return;
  QTextCursor cursor = memo_.textCursor();
  cursor.movePosition(QTextCursor::End);
  // Ending on a line break (or empty) means the last block is empty: the line goes in front
  // of a line break. Otherwise text stands behind the last break (typed by the user), and
  // the line goes behind a new break. Tracking this per line keeps the batch identical to
  // appending one line at a time, where an empty line behind typed text ends on a break.
  bool endsWithBreak = cursor.block().length() <= 1;
  QString text;
  qsizetype size = 0;
  for (const QString& line : pending_) size += line.size() + 1;
  text.reserve(size);
  for (const QString& line : pending_) {
    if (endsWithBreak) {
      text += line;
      text += QLatin1Char('\n');
    } else {
      text += QLatin1Char('\n');
      text += line;
      endsWithBreak = line.isEmpty();
    }
  }
  pending_.clear();
  cursor.insertText(text);
  memo_.setTextCursor(cursor);
  memo_.ensureCursorVisible();
}

void MonitorLog::Clear() {
  pending_.clear();
  memo_.clear();
}

}  // namespace zeltrak::ui
