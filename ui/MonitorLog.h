#pragma once
// The monitor log's writer: lines are queued as datagrams are handled and taken into the text
// area at a frame rate, in few, large edits, which the user sees line for line exactly as if
// each had been appended on its own. The queue keeps only what the log's bound keeps, so the
// log's cost per second is bounded whatever the arrival rate.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QElapsedTimer;
class QPlainTextEdit;
class QTimer;

namespace zeltrak::ui {

// The newest lines the log keeps; older ones are dropped so memory stays bounded.
inline constexpr int kMonitorLogMaxLines = 100000;
// Most lines put into the log in one edit, and the time one take may spend on edits; a
// flood's remainder follows a frame later, so the window keeps answering and handling
// datagrams in between.
inline constexpr int kMonitorLogLinesPerEdit = 2000;
inline constexpr int kMonitorLogMsPerTurn = 25;
// Takes are at least this far apart (a frame rate of 25 per second).
inline constexpr int kMonitorLogFrameMs = 40;

class MonitorLog {
 public:
  explicit MonitorLog(QPlainTextEdit& memo, int linesPerEdit = kMonitorLogLinesPerEdit,
                      int msPerTurn = kMonitorLogMsPerTurn, int frameMs = kMonitorLogFrameMs);
  ~MonitorLog();

  // Queues one trace line (Windows-1252 bytes, no line break of its own).
  void AddLine(std::string_view line);
  // Takes the queued lines at the next frame: at once when the last take is a frame ago,
  // else when the frame is over.
  void Schedule();
  // Takes queued lines now: one edit of at most linesPerEdit lines, more while msPerTurn lasts,
  // the rest a frame later. Does nothing when none is queued.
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
  const int frameMs_;
  // Queued lines as the bytes they came as (far smaller than one string object each): line i
  // ends at ends_[i] and begins where line i - 1 ends.
  std::string bytes_;
  std::vector<std::uint32_t> ends_;
  int next_ = 0;  // first queued line not yet in the log
  // Set when more lines were queued than the log keeps: everything shown so far is gone.
  bool replaceAll_ = false;
  // Fires the next take; single-shot.
  std::unique_ptr<QTimer> frame_;
  // When the last take ended; invalid before the first.
  std::unique_ptr<QElapsedTimer> sinceTake_;

  std::string_view QueuedLine(int index) const;
  void AppendEdit(int end);
  void DropAppended();
};

}  // namespace zeltrak::ui
