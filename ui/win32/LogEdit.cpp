#include "ui/win32/LogEdit.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/win32/WideText.h"
#include "window/MonitorLog.h"

namespace zeltrak::ui::win32 {

LogEdit::LogEdit(HWND owner, HINSTANCE instance, int controlId)
    : owner_(owner),
      edit_(CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS |
                                ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL,
                            0, 0, 0, 0, owner,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), instance,
                            nullptr)) {
  // A multi-line edit holds 30,000 characters unless told otherwise; the log holds 100,000 lines.
  SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
  SetWindowSubclass(edit_, Subclass, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK LogEdit::Subclass(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR) {
  if (message == WM_PASTE) {
    std::string text;
    if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(edit)) {
      if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
          text = Utf8(wide);
          GlobalUnlock(data);
        }
      }
      CloseClipboard();
    }
    if (!window::MonitorLog::PasteBringsText(text)) return 0;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

std::wstring LogEdit::Text() const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit_)) + 1, L'\0');
  const int got = GetWindowTextW(edit_, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

void LogEdit::HoldRedraw() {
  if (redrawHeld_) return;
  SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);
  redrawHeld_ = true;
}

bool LogEdit::LogEndsWithLineBreak() {
  // Without reading the text: after a line break the last line starts at the very end (a
  // wrapped line never leaves an empty one behind).
  const LRESULT end = GetWindowTextLengthW(edit_);
  const LRESULT lastLine = SendMessageW(edit_, EM_LINEFROMCHAR, static_cast<WPARAM>(end), 0);
  return end == 0 || SendMessageW(edit_, EM_LINEINDEX, static_cast<WPARAM>(lastLine), 0) == end;
}

void LogEdit::AppendLogText(std::string_view utf8) {
  HoldRedraw();
  const WPARAM end = static_cast<WPARAM>(GetWindowTextLengthW(edit_));
  editing_ = true;
  SendMessageW(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
  const std::wstring text = WideLines(utf8);
  SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  editing_ = false;
  if (lines_ >= 0) lines_ += static_cast<int>(std::count(utf8.begin(), utf8.end(), '\n'));
}

void LogEdit::TextChanged() {
  if (!editing_) lines_ = -1;
}

int LogEdit::LogLineCount() {
  if (lines_ < 0) {
    const std::wstring text = Text();
    lines_ = static_cast<int>(std::count(text.begin(), text.end(), L'\n')) + 1;
  }
  return lines_;
}

void LogEdit::RemoveFirstLogLines(int count) {
  if (count <= 0) return;
  const std::wstring text = Text();
  std::size_t end = 0;
  for (int line = 0; line < count && end < text.size(); ++line) {
    const std::size_t lineBreak = text.find(L'\n', end);
    end = lineBreak == std::wstring::npos ? text.size() : lineBreak + 1;
  }
  HoldRedraw();
  editing_ = true;
  SendMessageW(edit_, EM_SETSEL, 0, static_cast<LPARAM>(end));
  SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  editing_ = false;
  lines_ = -1;  // counted anew at the next question; trims are rare
}

void LogEdit::ClearLog() {
  editing_ = true;
  SetWindowTextW(edit_, L"");
  editing_ = false;
  lines_ = 1;
  SendMessageW(edit_, EM_EMPTYUNDOBUFFER, 0, 0);
}

void LogEdit::ShowLogEnd() {
  const WPARAM end = static_cast<WPARAM>(GetWindowTextLengthW(edit_));
  SendMessageW(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
  // What the take put in cannot be undone: the user's undo would take the log's text back out.
  SendMessageW(edit_, EM_EMPTYUNDOBUFFER, 0, 0);
  if (redrawHeld_) {
    SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
    redrawHeld_ = false;
  }
  SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
  InvalidateRect(edit_, nullptr, TRUE);
}

void LogEdit::StartLogTimer(int ms) {
  StopLogTimer();
  if (ms <= 0) {
    PostMessageW(owner_, kDueMessage, generation_, 0);
  } else {
    SetTimer(owner_, kTimerId, static_cast<UINT>(ms), nullptr);
  }
}

void LogEdit::StopLogTimer() {
  KillTimer(owner_, kTimerId);
  ++generation_;  // a due message already posted is stale now
}

bool LogEdit::TimerFired(WPARAM token) {
  if (token == 0) {  // WM_TIMER: a timer repeats until killed
    KillTimer(owner_, kTimerId);
    return true;
  }
  return token == generation_;
}

}  // namespace zeltrak::ui::win32
