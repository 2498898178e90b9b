#pragma once
// The monitor log as a text area of its own over window::LogText: it lays out and draws only the
// lines on screen (GDI, one ExtTextOutW per row), so a take of the log costs what the take shows
// rather than an edit control's edit (tens of milliseconds under Wine whatever its size). Keys,
// mouse and clipboard become the model's calls; WM_GETTEXT and WM_SETTEXT work on the whole text
// with CR LF line breaks, as on an edit, for screen readers and tools.

#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "window/LogText.h"
#include "window/LogView.h"

namespace zeltrak::ui::win32 {

class LogTextWindow final : public window::LogView {
 public:
  // The owner receives the log timer: WM_TIMER with kTimerId, or kDueMessage for a due time of
  // 0; it hands both to TimerFired.
  static constexpr UINT_PTR kTimerId = 2;
  static constexpr UINT kDueMessage = WM_APP + 2;

  LogTextWindow(HWND owner, HINSTANCE instance, int controlId);
  ~LogTextWindow() override;
  LogTextWindow(const LogTextWindow&) = delete;
  LogTextWindow& operator=(const LogTextWindow&) = delete;

  HWND Handle() const { return window_; }
  const window::LogText& Text() const { return text_; }

  bool LogEndsWithLineBreak() override;
  void AppendLogText(std::string_view utf8) override;
  int LogLineCount() override;
  void RemoveFirstLogLines(int count) override;
  void ClearLog() override;
  void ShowLogEnd() override;
  void StartLogTimer(int ms) override;
  void StopLogTimer() override;

  // What the area did since the start, for checks of its cost: lines laid out, rows drawn.
  std::uint64_t LinesLaidOut() const { return linesLaidOut_; }
  std::uint64_t RowsDrawn() const { return rowsDrawn_; }

  // The owner got WM_TIMER kTimerId (token 0) or kDueMessage (its wParam): true when the log's
  // due time has come and was not replaced or stopped since.
  bool TimerFired(WPARAM token);

 private:
  // Where the rows of one line start and where each of its characters begins (x from the
  // line's start, one more entry than the line has units).
  struct LineLayout {
    std::vector<int> rowStarts;
    std::vector<int> x;
  };
  // A row on screen: a line of the text (its index) and a row of that line.
  struct Row {
    int line = 0;
    int row = 0;
  };

  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  // Layout.
  void SetFont(HFONT font);
  int Advance(char16_t unit);
  const LineLayout& Layout(int line);
  int RowCount(int line) { return static_cast<int>(Layout(line).rowStarts.size()); }
  int RowEnd(int line, int row);
  Row RowOf(window::LogPosition position);
  bool Next(Row& row);
  bool Previous(Row& row);
  Row Top();
  void SetTop(Row row);
  // The first row on screen when the last row stands at the bottom.
  Row EndTop();
  int FullRows() const;
  int TextWidth() const;
  // Forgets the layouts of lines far from the screen and of lines trimmed away.
  void TrimLayouts();

  // Showing.
  bool Shown() const;
  void Paint();
  void DrawRow(HDC dc, Row row, int y, const RECT& client);
  // The last row at the bottom, the caret at the end: after a take, or once shown again.
  void FollowEnd();
  void UpdateScrollBar();
  void PlaceCaret();
  void ScrollToCaret();
  void ScrollRows(int rows);
  void Changed(bool scrollToCaret);

  // The user's actions.
  window::LogPosition PositionAtPoint(int x, int y);
  window::LogPosition RowStep(window::LogPosition from, int rows);
  // A drag of the selection to dragPoint_; `moved`: the pointer moved, not the drag timer.
  void DragTo(bool moved);
  void OnKey(WPARAM key);
  void OnChar(wchar_t unit);
  void OnScroll(WORD request);
  void OnWheel(int delta);
  void ShowMenu(LPARAM at);
  void Copy();
  void Cut();
  void Paste();
  void SetWholeText(const wchar_t* text);
  // Offsets as an edit counts them, a line break two (CR LF).
  std::size_t CrLfOffset(window::LogPosition position) const;
  window::LogPosition AtCrLfOffset(std::size_t offset) const;
  std::size_t CrLfLength() const;
  std::size_t CopyCrLfText(wchar_t* buffer, std::size_t room) const;

  HWND owner_;
  HWND window_ = nullptr;
  window::LogText text_;
  WPARAM generation_ = 0;  // of the due time asked for last

  HFONT font_ = nullptr;
  HDC measureDc_ = nullptr;  // holds the font, for the characters' advances
  // The client area's size, as WM_SIZE told it: asked for at every row laid out.
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int rowHeight_ = 1;
  int ascent_ = 0;
  int margin_ = 1;
  int tabWidth_ = 8;
  // Advances of the characters of the Basic Multilingual Plane (GetCharWidth32W), measured
  // 256 at a time as they first appear.
  std::vector<int> advances_;
  std::vector<bool> measured_;
  std::unordered_map<std::int64_t, LineLayout> layouts_;  // by line number
  std::uint64_t layoutEdits_ = 0;
  int layoutWidth_ = -1;
  std::vector<float> lineAdvances_;  // kept for its capacity
  std::u16string drawText_;
  std::vector<INT> drawAdvances_;

  // The first row on screen, its line by number so that it stays across trims.
  std::int64_t topLine_ = 0;
  int topRow_ = 0;
  bool endPending_ = false;  // follow the end once shown again
  int wheelRemainder_ = 0;
  int desiredX_ = -1;  // the caret's x that Up and Down keep; -1: from the caret
  bool dragging_ = false;
  POINT dragPoint_{};
  bool focused_ = false;
  wchar_t highSurrogate_ = 0;  // a typed character's first half, waiting for its second
  std::uint64_t linesLaidOut_ = 0;
  std::uint64_t rowsDrawn_ = 0;
};

}  // namespace zeltrak::ui::win32
