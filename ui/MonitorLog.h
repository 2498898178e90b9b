#pragma once
// The monitor log's writer: lines are collected while a batch of datagrams is handled and
// appended to the text area in one edit, which the user sees line for line exactly as if
// each had been appended on its own.

#include <QString>
#include <QStringList>
#include <string_view>

class QPlainTextEdit;

namespace zeltrak::ui {

// The newest lines the log keeps; older ones are dropped so memory stays bounded.
inline constexpr int kMonitorLogMaxLines = 100000;

class MonitorLog {
 public:
  explicit MonitorLog(QPlainTextEdit& memo);

  // Queues one trace line (Windows-1252 bytes, no line break of its own).
  void AddLine(std::string_view line);
  // Appends every queued line in one edit; does nothing when none is queued.
  void Flush();
  // Empties the log, the initial blank line included.
  void Clear();

  int PendingCount() const { return static_cast<int>(pending_.size()); }

  // The text a line of bytes shows as; a CR or LF from the wire shows as its control
  // picture so one trace line stays one line of the log.
  static QString ScreenText(std::string_view line);

 private:
  QPlainTextEdit& memo_;
  QStringList pending_;
};

}  // namespace zeltrak::ui
