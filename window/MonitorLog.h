#pragma once
// The monitor log's content: lines are queued as datagrams are handled and taken into the
// log's control at a frame rate, in few, large edits, which the user sees line for line
// exactly as if each had been appended on its own. The queue keeps only what the log's bound
// keeps, so the log's cost per second is bounded whatever the arrival rate.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/LogView.h"

namespace zeltrak::window {

// The newest lines the log keeps; older ones are dropped so memory stays bounded.
inline constexpr int kMonitorLogMaxLines = 100000;
// And the characters it keeps (the lines' bytes as they came, a line break counted as one):
// 16 MiB, about 32 MB as a control's UTF-16 text plus the lines' bookkeeping, so that however
// long the lines a sender makes, the program stays under about 256 MB. The oldest lines go
// first, as for the line bound.
inline constexpr std::size_t kMonitorLogMaxBytes = 16 * 1024 * 1024;
// Most characters put into the log in one edit, so an edit of long lines stays as short as one
// of ordinary lines.
inline constexpr std::size_t kMonitorLogBytesPerEdit = 256 * 1024;
// Most lines put into the log in one edit, and the time one take may spend on edits; a
// flood's remainder follows a frame later, so the window keeps answering and handling
// datagrams in between.
inline constexpr int kMonitorLogLinesPerEdit = 2000;
inline constexpr int kMonitorLogMsPerTurn = 25;
// Takes are at least this far apart: ten a second, as often as a person can follow the text,
// and every take is an edit and a repaint; lines after a pause still show at once. (At 25 a
// second the takes of a stream of 100 datagrams a second cost more than the datagrams.)
inline constexpr int kMonitorLogFrameMs = 100;
// A take that comes due while datagrams are arriving waits until none has come for this long,
// so a burst's commands are not held up behind an edit and a repaint; it waits at most
// kMonitorLogMaxWaitMs beyond its frame, so a stream that never pauses still sees the log move.
inline constexpr int kMonitorLogQuietMs = 1;
inline constexpr int kMonitorLogMaxWaitMs = 40;
// Until then a take also gives way to datagrams that arrive while it runs: it puts in at most
// this many lines per edit and stops after the edit in which input came.
inline constexpr int kMonitorLogLinesPerYieldingEdit = 64;

// How the log paces its takes; the defaults are the program's.
struct LogPacing {
  int linesPerEdit = kMonitorLogLinesPerEdit;
  int msPerTurn = kMonitorLogMsPerTurn;
  int frameMs = kMonitorLogFrameMs;
  int quietMs = kMonitorLogQuietMs;
  // Lines beyond the bound the control may hold before it is trimmed back to the bound, for
  // controls whose every trim is dear.
  int trimSlack = 0;
  std::size_t maxBytes = kMonitorLogMaxBytes;
  std::size_t bytesPerEdit = kMonitorLogBytesPerEdit;
  // How long a take waits for datagrams to pause, and its edit's lines while it gives way to
  // them.
  int maxWaitMs = kMonitorLogMaxWaitMs;
  int linesPerYieldingEdit = kMonitorLogLinesPerYieldingEdit;
};

class MonitorLog {
 public:
  explicit MonitorLog(LogView& view, LogPacing pacing = {});
  ~MonitorLog();
  MonitorLog(const MonitorLog&) = delete;
  MonitorLog& operator=(const MonitorLog&) = delete;

  // Queues one trace line (Windows-1252 bytes, no line break of its own).
  // `wireText`: the line carries a string from the wire behind an ASCII label, or is a note
  // of the window's own in UTF-8; it shows as UTF-8 where it is well-formed UTF-8.
  void AddLine(std::string_view line, bool wireText = false);
  // Called after each batch of datagrams: takes the queued lines at the next frame (at once
  // when the last take is a frame ago, else when the frame is over), once the datagrams have
  // paused for quietMs or the take has waited maxWaitMs past its frame.
  void Schedule();
  // Takes queued lines now: one edit of at most linesPerEdit lines, more while msPerTurn lasts,
  // the rest a frame later. Does nothing when none is queued.
  void Flush();
  // The view's log timer ran out.
  void FrameDue();
  // Asked between the edits of a take that came due at its frame; true means datagrams wait.
  void SetInputWaiting(std::function<bool()> inputWaiting) {
    inputWaiting_ = std::move(inputWaiting);
  }
  // Empties the log, the initial blank line included, and drops what is still queued.
  void Clear();

  int PendingCount() const { return static_cast<int>(ends_.size()) - next_; }

  // The UTF-8 text a line of Windows-1252 bytes shows as; a CR or LF from the wire shows as its
  // control picture so one trace line stays one line of the log.
  // A line that is wire text and well-formed UTF-8 shows as UTF-8 (the walker's labels are
  // ASCII, so decoding the line decodes its one string).
  static std::string ScreenText(std::string_view line, bool wireText = false);
  // Whether a paste of this clipboard text brings anything; a paste that brings nothing is
  // ignored (some text controls fail on it).
  static bool PasteBringsText(std::string_view clipboardText) { return !clipboardText.empty(); }

 private:
  using Clock = std::chrono::steady_clock;

  LogView& view_;
  const LogPacing pacing_;
  // Queued lines as the bytes they came as (far smaller than one string object each): line i
  // ends at ends_[i] and begins where line i - 1 ends.
  std::string bytes_;
  std::vector<std::uint32_t> ends_;
  std::vector<bool> wireText_;  // per queued line
  int next_ = 0;  // first queued line not yet in the log
  // Set when more lines were queued than the log keeps: everything shown so far is gone.
  bool replaceAll_ = false;
  bool timerRunning_ = false;
  // When the last take ended, the last batch was scheduled, and the waiting take came due
  // (none while no take waits for a pause).
  std::optional<Clock::time_point> lastTake_;
  std::optional<Clock::time_point> lastBatch_;
  std::optional<Clock::time_point> due_;
  std::function<bool()> inputWaiting_;
  std::string edit_;  // the text of one edit, kept for its capacity
  // The sizes of the lines put into the control (line break included), oldest first, and their
  // sum: what the byte budget trims by. Text the user typed is not counted.
  std::deque<std::uint32_t> shownSizes_;
  std::size_t shownBytes_ = 0;

  void StartTimer(int ms);
  void StopTimer();
  void Take(bool yieldToInput);
  std::string_view QueuedLine(int index) const;
  // Bytes of the queued lines from `index` on, a line break each.
  std::size_t QueuedBytesFrom(int index) const;
  // Where an edit from next_ ends: at most `lines` lines and bytesPerEdit bytes, but one line
  // at least.
  int EditEnd(int lines) const;
  void ForgetShown();
  void AppendEdit(int end);
  void TrimToBound();
  void DropAppended();
};

}  // namespace zeltrak::window
