#pragma once
// What the monitor log asks of the text control that shows it. The control is the user's too:
// they may type and paste into it, so the log asks it how it ends rather than assuming.
// Every call comes on the GUI thread.

#include <string_view>

namespace zeltrak::window {

class LogView {
 public:
  virtual ~LogView() = default;

  // Whether the control's text is empty or ends with a line break.
  virtual bool LogEndsWithLineBreak() = 0;
  // Inserts UTF-8 text at the end; lines in it are separated by "\n" (a control that breaks
  // lines otherwise translates). Afterwards the caret stands behind it and any selection is
  // gone. A view may hold back repainting until ShowLogEnd.
  virtual void AppendLogText(std::string_view utf8) = 0;
  // Lines as the control counts them: the empty line behind a final line break counts.
  virtual int LogLineCount() = 0;
  // Removes the first `count` lines with their line breaks.
  virtual void RemoveFirstLogLines(int count) = 0;
  // Empties the control.
  virtual void ClearLog() = 0;
  // After a take: the caret at the end, scrolled so the newest line is visible.
  virtual void ShowLogEnd() = 0;

  // A single-shot timer: MonitorLog::FrameDue is to run in `ms` milliseconds (0: at the next
  // turn of the event loop). Starting it again replaces the earlier due time.
  virtual void StartLogTimer(int ms) = 0;
  virtual void StopLogTimer() = 0;
};

}  // namespace zeltrak::window
