#pragma once
// The monitor log's writer: lines are collected while a batch of datagrams is handled and
// appended to the text area in few, large edits, which the user sees line for line exactly
// as if each had been appended on its own.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;
class QTimer;

namespace zeltrak::ui {

// The newest lines the log keeps; older ones are dropped so memory stays bounded.
inline constexpr int kMonitorLogMaxLines = 100000;
// Most lines put into the log in one edit, and the time one turn of the event loop may spend
// on edits; a flood's remainder follows in later turns, so the window keeps answering.
inline constexpr int kMonitorLogLinesPerEdit = 2000;
inline constexpr int kMonitorLogMsPerTurn = 40;

class MonitorLog {
 public:
  explicit MonitorLog(QPlainTextEdit& memo, int linesPerEdit = kMonitorLogLinesPerEdit,
                      int msPerTurn = kMonitorLogMsPerTurn);
  ~MonitorLog();

  // Queues one trace line (Windows-1252 bytes, no line break of its own).
  void AddLine(std::string_view line);
  // Appends queued lines: one edit of at most linesPerEdit lines, more while msPerTurn lasts,
  // the rest in later turns of the event loop. Does nothing when none is queued.
  void Flush();
  // Empties the log, the initial blank line included, and drops what is still queued.
  void Clear();

  int PendingCount() const { return static_cast<int>(ends_.size()) - next_; }

  // The text a line of bytes shows as; a CR or LF from the wire shows as its control
  // picture so one trace line stays one line of the log.
  static QString ScreenText(std::string_view line);

 private:
  QPlainTextEdit& memo_;
  const int linesPerEdit_;
  const int msPerTurn_;
  // Queued lines as the bytes they came as (far smaller than one string object each): line i
  // ends at ends_[i] and begins where line i - 1 ends.
  std::string bytes_;
  std::vector<std::uint32_t> ends_;
  int next_ = 0;  // first queued line not yet in the log
  // Set when more lines were queued than the log keeps: everything shown so far is gone.
  bool replaceAll_ = false;
  std::unique_ptr<QTimer> continuation_;

  std::string_view QueuedLine(int index) const;
  void AppendEdit(int end);
  void DropAppended();
};

}  // namespace zeltrak::ui
