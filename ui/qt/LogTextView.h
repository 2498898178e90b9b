#pragma once
// The monitor log's text control as the log's model sees it: a QPlainTextEdit and a
// single-shot timer of the GUI thread.

#include <QTimer>
#include <functional>
#include <string_view>

#include "window/LogView.h"

class QPlainTextEdit;

namespace zeltrak::ui::qt {

// Lines longer than this (characters) are not wrapped but cut at the control's right edge.
inline constexpr int kUnwrappedLineChars = 2000;

class LogTextView final : public window::LogView {
 public:
  explicit LogTextView(QPlainTextEdit& edit);

  // What runs when the log timer is due (the model's LogTimerDue).
  void SetTimerDue(std::function<void()> due) { due_ = std::move(due); }

  bool LogEndsWithLineBreak() override;
  void AppendLogText(std::string_view utf8) override;
  int LogLineCount() override;
  void RemoveFirstLogLines(int count) override;
  void ClearLog() override;
  void ShowLogEnd() override;
  void StartLogTimer(int ms) override;
  void StopLogTimer() override;

 private:
  QPlainTextEdit& edit_;
  QTimer timer_;
  std::function<void()> due_;
};

}  // namespace zeltrak::ui::qt
