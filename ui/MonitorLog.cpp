#include "ui/MonitorLog.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

#include "locale/Windows1252.h"

namespace zeltrak::ui {

MonitorLog::MonitorLog(QPlainTextEdit& memo, int linesPerEdit, int msPerTurn, int frameMs,
                       int quietMs)
    : memo_(memo),
      linesPerEdit_(linesPerEdit),
      msPerTurn_(msPerTurn),
      frameMs_(frameMs),
      quietMs_(quietMs),
      frame_(std::make_unique<QTimer>()),
      sinceTake_(std::make_unique<QElapsedTimer>()),
      sinceBatch_(std::make_unique<QElapsedTimer>()),
      sinceDue_(std::make_unique<QElapsedTimer>()) {
  // The log trims itself (TrimToBound) rather than through the widget's block limit, which
  // also turned undo off: that limit walks the cursor over every line it drops and lays each
  // one out first, which made a take of a full log last tens of milliseconds.
  memo_.setUndoRedoEnabled(false);
  frame_->setSingleShot(true);
  frame_->setTimerType(Qt::PreciseTimer);
  QObject::connect(frame_.get(), &QTimer::timeout, [this] { FrameDue(); });
}

void MonitorLog::Schedule() {
  sinceBatch_->start();
  if (PendingCount() == 0 || frame_->isActive()) return;
  const qint64 since = sinceTake_->isValid() ? sinceTake_->elapsed() : frameMs_;
  frame_->start(static_cast<int>(std::max<qint64>(0, frameMs_ - since)));
}

void MonitorLog::FrameDue() {
  if (!sinceDue_->isValid()) sinceDue_->start();
  const qint64 sinceBatch = sinceBatch_->isValid() ? sinceBatch_->elapsed() : quietMs_;
  const bool overdue = sinceDue_->elapsed() >= kMonitorLogMaxWaitMs;
  if (sinceBatch < quietMs_ && !overdue) {
    frame_->start(static_cast<int>(quietMs_ - sinceBatch));
    return;
  }
  Take(!overdue && inputWaiting_ != nullptr);
}

MonitorLog::~MonitorLog() = default;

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

std::string_view MonitorLog::QueuedLine(int index) const {
  const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(bytes_).substr(begin, ends_[index] - begin);
}

void MonitorLog::AddLine(std::string_view line) {
  bytes_.append(line);
  ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  if (PendingCount() > kMonitorLogMaxLines) {
    // Only the newest lines would survive the trimming; skip the others now.
    next_ = static_cast<int>(ends_.size()) - kMonitorLogMaxLines;
    replaceAll_ = true;
    if (next_ >= kMonitorLogMaxLines) DropAppended();  // keeps the queue's memory bounded
  }
}

void MonitorLog::DropAppended() {
  if (next_ == 0) return;
  const std::uint32_t offset = ends_[next_ - 1];
  bytes_.erase(0, offset);
  ends_.erase(ends_.begin(), ends_.begin() + next_);
  for (std::uint32_t& end : ends_) end -= offset;
  next_ = 0;
}

void MonitorLog::Flush() { Take(false); }

void MonitorLog::Take(bool yieldToInput) {
  if (PendingCount() == 0) return;
  if (replaceAll_) {
    memo_.clear();
    replaceAll_ = false;
  }
  QElapsedTimer clock;
  clock.start();
  const int count = static_cast<int>(ends_.size());
  const int linesPerEdit =
      yieldToInput ? std::min(linesPerEdit_, kMonitorLogLinesPerYieldingEdit) : linesPerEdit_;
  bool yielded = false;
  do {
    AppendEdit(std::min(count, next_ + linesPerEdit));
    yielded = yieldToInput && next_ < count && inputWaiting_();
  } while (!yielded && next_ < count && clock.elapsed() < msPerTurn_);
  TrimToBound();
  QTextCursor cursor = memo_.textCursor();
  cursor.movePosition(QTextCursor::End);
  memo_.setTextCursor(cursor);
  memo_.ensureCursorVisible();
  sinceTake_->start();
  // After giving way, the rest is still due: it follows once the datagrams pause, within the
  // same bound.
  if (!yielded) sinceDue_->invalidate();
  if (next_ == count) {
    bytes_.clear();
    ends_.clear();
    next_ = 0;
    frame_->stop();
  } else {
    frame_->start(yielded ? quietMs_ : frameMs_);
  }
}

void MonitorLog::TrimToBound() {
  QTextDocument* const document = memo_.document();
  // One more block than lines: the empty block behind the last line break.
  const int excess = document->blockCount() - (kMonitorLogMaxLines + 1);
  if (excess <= 0) return;
  // Selected by position, which lays nothing out.
  QTextCursor top(document);
  top.setPosition(document->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
  top.removeSelectedText();
}

void MonitorLog::AppendEdit(int end) {
  QTextCursor cursor(memo_.document());
  cursor.movePosition(QTextCursor::End);
  // Ending on a line break (or empty) means the last block is empty: the line goes in front
  // of a line break. Otherwise text stands behind the last break (typed by the user), and
  // the line goes behind a new break. Tracking this per line keeps the batch identical to
  // appending one line at a time, where an empty line behind typed text ends on a break.
  bool endsWithBreak = cursor.block().length() <= 1;
  QString text;
  text.reserve(static_cast<qsizetype>(ends_[end - 1] - (next_ == 0 ? 0 : ends_[next_ - 1])) +
               (end - next_));
  for (int i = next_; i < end; ++i) {
    const QString line = ScreenText(QueuedLine(i));
    if (endsWithBreak) {
      text += line;
      text += QLatin1Char('\n');
    } else {
      text += QLatin1Char('\n');
      text += line;
      endsWithBreak = line.isEmpty();
    }
  }
  next_ = end;
  cursor.insertText(text);
}

void MonitorLog::Clear() {
  bytes_.clear();
  ends_.clear();
  next_ = 0;
  replaceAll_ = false;
  frame_->stop();
  sinceDue_->invalidate();
  memo_.clear();
}

}  // namespace zeltrak::ui
