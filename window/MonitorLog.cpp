#include "window/MonitorLog.h"

#include <algorithm>

#include "locale/Windows1252.h"
#include "locale/WireText.h"

namespace zeltrak::window {
namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point then) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - then).count();
}

}  // namespace

MonitorLog::MonitorLog(LogView& view, LogPacing pacing) : view_(view), pacing_(pacing) {}

MonitorLog::~MonitorLog() = default;

void MonitorLog::StartTimer(int ms) {
  timerRunning_ = true;
  view_.StartLogTimer(ms);
}

void MonitorLog::StopTimer() {
  if (!timerRunning_) return;
  timerRunning_ = false;
  view_.StopLogTimer();
}

void MonitorLog::Schedule() {
  lastBatch_ = Clock::now();
  if (PendingCount() == 0) return;
  // A take that waits for the datagrams to pause waits from this batch on, so its timer runs
  // out only at a pause (or at the bound) and never wakes the thread in vain while they flow.
  if (due_) {
    const long long left = pacing_.maxWaitMs - MsSince(*due_);
    StartTimer(static_cast<int>(std::clamp<long long>(left, 0, pacing_.quietMs)));
    return;
  }
  if (timerRunning_) return;
  const long long since = lastTake_ ? MsSince(*lastTake_) : pacing_.frameMs;
  StartTimer(static_cast<int>(std::max<long long>(0, pacing_.frameMs - since)));
}

void MonitorLog::FrameDue() {
  timerRunning_ = false;
  if (!due_) due_ = Clock::now();
  const long long sinceBatch = lastBatch_ ? MsSince(*lastBatch_) : pacing_.quietMs;
  const bool overdue = MsSince(*due_) >= pacing_.maxWaitMs;
  if (sinceBatch < pacing_.quietMs && !overdue) {
    StartTimer(static_cast<int>(pacing_.quietMs - sinceBatch));
    return;
  }
  Take(!overdue && inputWaiting_ != nullptr);
}

std::string MonitorLog::ScreenText(std::string_view line, bool wireText) {
  std::string shown;
  shown.reserve(line.size());
  const bool utf8 = wireText && locale::IsWellFormedUtf8(line);
  // Byte by byte, so CR and LF become their control pictures, U+240D and U+240A.
  std::size_t from = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != '\n' && line[i] != '\r') continue;
    if (utf8) {
      shown += line.substr(from, i - from);
    } else {
      locale::AppendUtf8FromWindows1252(shown, line.substr(from, i - from));
    }
    if (i < line.size()) shown += line[i] == '\n' ? "\xE2\x90\x8A" : "\xE2\x90\x8D";
    from = i + 1;
  }
  return shown;
}

std::string_view MonitorLog::QueuedLine(int index) const {
  const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(bytes_).substr(begin, ends_[index] - begin);
}

std::size_t MonitorLog::QueuedBytesFrom(int index) const {
  const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
  return bytes_.size() - begin + (ends_.size() - static_cast<std::size_t>(index));
}

void MonitorLog::AddLine(std::string_view line, bool wireText) {
  bytes_.append(line);
  ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  wireText_.push_back(wireText);
  // Only the newest lines within both bounds would survive the trimming; skip the others now,
  // so they never become the control's text.
  const int count = static_cast<int>(ends_.size());
  int first = std::max(next_, count - kMonitorLogMaxLines);
  while (first < count - 1 && QueuedBytesFrom(first) > pacing_.maxBytes) ++first;
  if (first == next_) return;
  next_ = first;
  replaceAll_ = true;
  // Keeps the queue's memory bounded.
  if (next_ >= kMonitorLogMaxLines || ends_[next_ - 1] >= pacing_.maxBytes) DropAppended();
}

void MonitorLog::DropAppended() {
  if (next_ == 0) return;
  const std::uint32_t offset = ends_[next_ - 1];
  bytes_.erase(0, offset);
  ends_.erase(ends_.begin(), ends_.begin() + next_);
  wireText_.erase(wireText_.begin(), wireText_.begin() + next_);
  for (std::uint32_t& end : ends_) end -= offset;
  next_ = 0;
}

void MonitorLog::Flush() { Take(false); }

void MonitorLog::Take(bool yieldToInput) {
  if (PendingCount() == 0) return;
  if (replaceAll_) {
    view_.ClearLog();
    ForgetShown();
    replaceAll_ = false;
  }
  const Clock::time_point start = Clock::now();
  const int count = static_cast<int>(ends_.size());
  const int linesPerEdit = yieldToInput
                               ? std::min(pacing_.linesPerEdit, pacing_.linesPerYieldingEdit)
                               : pacing_.linesPerEdit;
  bool yielded = false;
  do {
    AppendEdit(EditEnd(linesPerEdit));
    yielded = yieldToInput && next_ < count && inputWaiting_();
  } while (!yielded && next_ < count && MsSince(start) < pacing_.msPerTurn);
  TrimToBound();
  view_.ShowLogEnd();
  lastTake_ = Clock::now();
  // After giving way, the rest is still due: it follows once the datagrams pause, within the
  // same bound.
  if (!yielded) due_.reset();
  if (next_ == count) {
    bytes_.clear();
    ends_.clear();
    wireText_.clear();
    next_ = 0;
    StopTimer();
  } else {
    StartTimer(yielded ? pacing_.quietMs : pacing_.frameMs);
  }
}

void MonitorLog::TrimToBound() {
  const int lines = view_.LogLineCount();
  // One more line than the bound: the empty one behind the last line break.
  const int lineExcess = lines - (kMonitorLogMaxLines + 1);
  // Lines the log did not put in (the first blank one, text the user typed) stand above its
  // own, the oldest, and go first.
  const int others = std::max(0, lines - 1 - static_cast<int>(shownSizes_.size()));
  int byteExcess = 0;
  for (std::size_t bytes = shownBytes_; bytes > pacing_.maxBytes;) {
    bytes -= shownSizes_[static_cast<std::size_t>(byteExcess++)];
  }
  if (byteExcess > 0) byteExcess += others;
  const int excess =
      std::min(std::max(lineExcess > pacing_.trimSlack ? lineExcess : 0, byteExcess), lines - 1);
  if (excess <= 0) return;
  view_.RemoveFirstLogLines(excess);
  for (int i = others; i < excess && !shownSizes_.empty(); ++i) {
    shownBytes_ -= shownSizes_.front();
    shownSizes_.pop_front();
  }
}

int MonitorLog::EditEnd(int lines) const {
  const int last = std::min(static_cast<int>(ends_.size()), next_ + lines);
  const std::uint32_t begin = next_ == 0 ? 0 : ends_[next_ - 1];
  int end = next_ + 1;
  while (end < last &&
         ends_[end] - begin + static_cast<std::uint32_t>(end - next_ + 1) <= pacing_.bytesPerEdit) {
    ++end;
  }
  return end;
}

void MonitorLog::ForgetShown() {
  shownSizes_.clear();
  shownBytes_ = 0;
}

void MonitorLog::AppendEdit(int end) {
  // Ending on a line break (or empty) means the line goes in front of a line break. Otherwise
  // text stands behind the last break (typed by the user), and the line goes behind a new
  // break. Tracking this per line keeps the batch identical to appending one line at a time,
  // where an empty line behind typed text ends on a break.
  bool endsWithBreak = view_.LogEndsWithLineBreak();
  edit_.clear();
  for (int i = next_; i < end; ++i) {
    const std::uint32_t size = static_cast<std::uint32_t>(QueuedLine(i).size()) + 1;
    shownSizes_.push_back(size);
    shownBytes_ += size;
    const std::string line = ScreenText(QueuedLine(i), wireText_[i]);
    if (endsWithBreak) {
      edit_ += line;
      edit_ += '\n';
    } else {
      edit_ += '\n';
      edit_ += line;
      endsWithBreak = line.empty();
    }
  }
  next_ = end;
  view_.AppendLogText(edit_);
}

void MonitorLog::Clear() {
  bytes_.clear();
  ends_.clear();
  wireText_.clear();
  next_ = 0;
  replaceAll_ = false;
  StopTimer();
  due_.reset();
  view_.ClearLog();
  ForgetShown();
}

}  // namespace zeltrak::window
