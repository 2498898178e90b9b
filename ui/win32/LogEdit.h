#pragma once
// The monitor log in a standard multi-line edit control. An edit of Wine's control costs tens of
// milliseconds whatever its size, so the model appends a whole take in one call and the control
// is redrawn once, at ShowLogEnd. A paste that brings no text is ignored.

#include <windows.h>

#include <string>

#include "window/LogView.h"

namespace zeltrak::ui::win32 {

class LogEdit final : public window::LogView {
 public:
  // The owner receives the log timer: WM_TIMER with kTimerId, or kDueMessage for a due time of
  // 0; it hands both to TimerFired.
  static constexpr UINT_PTR kTimerId = 2;
  static constexpr UINT kDueMessage = WM_APP + 2;

  LogEdit(HWND owner, HINSTANCE instance, int controlId);
  HWND Handle() const { return edit_; }

  bool LogEndsWithLineBreak() override;
  void AppendLogText(std::string_view utf8) override;
  int LogLineCount() override;
  void RemoveFirstLogLines(int count) override;
  void ClearLog() override;
  void ShowLogEnd() override;
  void StartLogTimer(int ms) override;
  void StopLogTimer() override;

  // The owner got EN_CHANGE from the control: the user may have typed or pasted.
  void TextChanged();

  // The owner got WM_TIMER kTimerId (token 0) or kDueMessage (its wParam): true when the log's
  // due time has come and was not replaced or stopped since.
  bool TimerFired(WPARAM token);

 private:
  static LRESULT CALLBACK Subclass(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  std::wstring Text() const;
  void HoldRedraw();

  HWND owner_;
  HWND edit_;
  WPARAM generation_ = 0;  // of the due time asked for last
  bool redrawHeld_ = false;
  // Lines as the log counts them, kept up to date across its own edits, since reading the
  // whole text of a full log costs a tenth of a second; -1 after the user's edits: counted anew.
  int lines_ = 1;
  bool editing_ = false;  // the log's own edit is under way
};

}  // namespace zeltrak::ui::win32
