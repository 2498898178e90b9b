#include "ui/win32/LogTextWindow.h"

#include <algorithm>
#include <cstring>

#include "ui/win32/WideText.h"
#include "window/Layout.h"
#include "window/MonitorLog.h"

namespace zeltrak::ui::win32 {
namespace {

using window::LogPosition;

// The model's UTF-16 units are the system's wide characters.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

constexpr wchar_t kClassName[] = L"ZeltrakLogText";

enum MenuId : UINT { kMenuCut = 1, kMenuCopy, kMenuPaste, kMenuDelete, kMenuSelectAll };

// A pixel above the first row, where the edit control that held the log before had it.
constexpr int kTopMargin = 1;
// While a drag stands past the area's top or bottom, it scrolls a row this often.
constexpr UINT_PTR kDragTimerId = 1;
constexpr UINT kDragScrollMs = 50;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool Held(int key) { return GetKeyState(key) < 0; }

std::u16string_view View(const wchar_t* text) {
  return {reinterpret_cast<const char16_t*>(text), std::wcslen(text)};
}

void RegisterLogTextClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(instance, kClassName, &existing)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // Double clicks select a word; the area paints all of itself, so no background brush.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
}

}  // namespace

LogTextWindow::LogTextWindow(HWND owner, HINSTANCE instance, int controlId)
    : owner_(owner), measureDc_(CreateCompatibleDC(nullptr)) {
  RegisterLogTextClass(instance, Procedure);
  window_ = CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS, 0, 0,
                            0, 0, owner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                            instance, this);
  SetFont(nullptr);
  UpdateScrollBar();
}

LogTextWindow::~LogTextWindow() {
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (measureDc_ != nullptr) DeleteDC(measureDc_);
}

// ---- The log's calls --------------------------------------------------------------------------

bool LogTextWindow::LogEndsWithLineBreak() { return text_.EndsWithLineBreak(); }

void LogTextWindow::AppendLogText(std::string_view utf8) {
  // The last line grows by what comes before the first line break: laid out anew. Drawn at
  // ShowLogEnd, once per take.
  layouts_.erase(text_.FirstLineNumber() + text_.LineCount() - 1);
  text_.Append(utf8);
}

int LogTextWindow::LogLineCount() { return text_.LineCount(); }

void LogTextWindow::RemoveFirstLogLines(int count) {
  text_.RemoveFirstLines(count);
  TrimLayouts();
}

void LogTextWindow::ClearLog() {
  text_.Clear();
  layouts_.clear();
  topLine_ = text_.FirstLineNumber();
  topRow_ = 0;
  Changed(false);
}

void LogTextWindow::ShowLogEnd() {
  text_.SetCaret(text_.End(), false);
  desiredX_ = -1;
  if (!Shown()) {
    // Laid out and drawn once the area is on screen again.
    endPending_ = true;
    return;
  }
  FollowEnd();
}

void LogTextWindow::FollowEnd() {
  endPending_ = false;
  SetTop(EndTop());
  UpdateScrollBar();
  PlaceCaret();
  InvalidateRect(window_, nullptr, FALSE);
  TrimLayouts();
}

void LogTextWindow::StartLogTimer(int ms) {
  StopLogTimer();
  if (ms <= 0) {
    PostMessageW(owner_, kDueMessage, generation_, 0);
  } else {
    SetTimer(owner_, kTimerId, static_cast<UINT>(ms), nullptr);
  }
}

void LogTextWindow::StopLogTimer() {
  KillTimer(owner_, kTimerId);
  ++generation_;  // a due message already posted is stale now
}

bool LogTextWindow::TimerFired(WPARAM token) {
  if (token == 0) {  // WM_TIMER: a timer repeats until killed
    KillTimer(owner_, kTimerId);
    return true;
  }
  return token == generation_;
}

// ---- Layout -----------------------------------------------------------------------------------

void LogTextWindow::SetFont(HFONT font) {
  font_ = font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SelectObject(measureDc_, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(measureDc_, &metrics);
  rowHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));
  // Tab stops every eight average characters, as an edit control sets them.
  tabWidth_ = std::max(1, 8 * static_cast<int>(metrics.tmAveCharWidth));
  // Room beside the frame, as the edit control that held the log before left it for this font
  // (4 pixels for Arial 11 px: half an average character and one).
  margin_ = (static_cast<int>(metrics.tmAveCharWidth) + 1) / 2 + 1;
  advances_.assign(0x10000, 0);
  measured_.assign(0x100, false);
  layouts_.clear();
  layoutWidth_ = -1;
  if (focused_) {
    DestroyCaret();
    CreateCaret(window_, nullptr, 1, rowHeight_);
    ShowCaret(window_);
  }
}

int LogTextWindow::Advance(char16_t unit) {
  const auto block = static_cast<std::size_t>(unit >> 8);
  if (!measured_[block]) {
    measured_[block] = true;
    const auto first = static_cast<UINT>(block << 8);
    GetCharWidth32W(measureDc_, first, first + 0xFF, &advances_[first]);
  }
  return advances_[unit];
}

int LogTextWindow::TextWidth() const { return std::max(1, clientWidth_ - 2 * margin_); }

int LogTextWindow::FullRows() const {
  return std::max(1, (clientHeight_ - kTopMargin) / rowHeight_);
}

const LogTextWindow::LineLayout& LogTextWindow::Layout(int line) {
  // The user's edits may have moved any line's text; a new width or font wraps anew.
  const int width = TextWidth();
  if (text_.EditCount() != layoutEdits_ || width != layoutWidth_) {
    layouts_.clear();
    layoutEdits_ = text_.EditCount();
    layoutWidth_ = width;
  }
  const std::int64_t number = text_.FirstLineNumber() + line;
  const auto found = layouts_.find(number);
  if (found != layouts_.end()) return found->second;
  const std::u16string_view text = text_.Line(line);
  LineLayout& layout = layouts_[number];
  ++linesLaidOut_;
  lineAdvances_.assign(text.size(), 0.0F);
  layout.x.assign(text.size() + 1, 0);
  int x = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    int advance = 0;
    if (unit == u'\t') {
      advance = tabWidth_ - x % tabWidth_;
    } else if (IsHighSurrogate(static_cast<wchar_t>(unit)) && i + 1 < text.size() &&
               IsLowSurrogate(static_cast<wchar_t>(text[i + 1]))) {
      SIZE size{};
      GetTextExtentPoint32W(measureDc_, reinterpret_cast<const wchar_t*>(&text[i]), 2, &size);
      advance = size.cx;  // the pair's second half then advances by 0
    } else if (!IsLowSurrogate(static_cast<wchar_t>(unit)) || i == 0 ||
               !IsHighSurrogate(static_cast<wchar_t>(text[i - 1]))) {
      advance = Advance(unit);
    }
    lineAdvances_[i] = static_cast<float>(advance);
    x += advance;
    layout.x[i + 1] = x;
  }
  window::WrapLogLine(text, lineAdvances_.data(), static_cast<float>(width), layout.rowStarts);
  return layout;
}

void LogTextWindow::TrimLayouts() {
  // Only the lines on screen and about the end are kept: scrolling back lays lines out anew.
  const std::size_t bound = static_cast<std::size_t>(8 * FullRows() + 256);
  if (layouts_.size() <= bound) return;
  const std::int64_t first = text_.FirstLineNumber();
  const std::int64_t last = first + text_.LineCount() - 1;
  const std::int64_t span = 2 * FullRows() + 16;
  for (auto it = layouts_.begin(); it != layouts_.end();) {
    const std::int64_t number = it->first;
    const bool nearTop = number >= topLine_ - span && number <= topLine_ + span;
    const bool nearEnd = number >= last - span;
    if (number < first || (!nearTop && !nearEnd)) {
      it = layouts_.erase(it);
    } else {
      ++it;
    }
  }
}

int LogTextWindow::RowEnd(int line, int row) {
  const LineLayout& layout = Layout(line);
  const auto next = static_cast<std::size_t>(row) + 1;
  return next < layout.rowStarts.size() ? layout.rowStarts[next]
                                        : static_cast<int>(text_.Line(line).size());
}

LogTextWindow::Row LogTextWindow::RowOf(LogPosition position) {
  const LineLayout& layout = Layout(position.line);
  const auto after =
      std::upper_bound(layout.rowStarts.begin(), layout.rowStarts.end(), position.column);
  return {position.line, static_cast<int>(after - layout.rowStarts.begin()) - 1};
}

bool LogTextWindow::Next(Row& row) {
  if (row.row + 1 < RowCount(row.line)) {
    ++row.row;
    return true;
  }
  if (row.line + 1 < text_.LineCount()) {
    row = {row.line + 1, 0};
    return true;
  }
  return false;
}

bool LogTextWindow::Previous(Row& row) {
  if (row.row > 0) {
    --row.row;
    return true;
  }
  if (row.line > 0) {
    row = {row.line - 1, RowCount(row.line - 1) - 1};
    return true;
  }
  return false;
}

namespace {
bool Before(int lineA, int rowA, int lineB, int rowB) {
  return lineA != lineB ? lineA < lineB : rowA < rowB;
}
}  // namespace

LogTextWindow::Row LogTextWindow::Top() {
  const std::int64_t index = topLine_ - text_.FirstLineNumber();
  if (index < 0) return {0, 0};
  if (index >= text_.LineCount()) return {text_.LineCount() - 1, 0};
  const int line = static_cast<int>(index);
  return {line, std::clamp(topRow_, 0, RowCount(line) - 1)};
}

LogTextWindow::Row LogTextWindow::EndTop() {
  const int last = text_.LineCount() - 1;
  Row row{last, RowCount(last) - 1};
  for (int rows = 1; rows < FullRows() && Previous(row); ++rows) {
  }
  return row;
}

void LogTextWindow::SetTop(Row row) {
  const Row end = EndTop();
  if (Before(end.line, end.row, row.line, row.row)) row = end;
  topLine_ = text_.FirstLineNumber() + row.line;
  topRow_ = row.row;
}

// ---- Showing ----------------------------------------------------------------------------------

bool LogTextWindow::Shown() const {
  return IsWindowVisible(window_) && !IsIconic(GetAncestor(window_, GA_ROOT));
}

void LogTextWindow::Paint() {
  // Shown again after takes while hidden: the end first, and all of it drawn.
  if (endPending_) FollowEnd();
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  RECT clip{};
  // Covered all over: nothing to draw.
  if (dc == nullptr || GetClipBox(dc, &clip) == NULLREGION) {
    if (dc != nullptr) EndPaint(window_, &paint);
    return;
  }
  RECT client{};
  GetClientRect(window_, &client);
  // The rows are drawn into a bitmap of the invalid band and copied at once: no flicker, and
  // the copy is clipped where a sibling (Clear) covers the area, which Wine's text output into
  // such a clip region is not reliably.
  const int bandTop = paint.rcPaint.top;
  const int bandHeight = std::max(1, static_cast<int>(paint.rcPaint.bottom) - bandTop);
  HDC band = CreateCompatibleDC(dc);
  HBITMAP bitmap =
      CreateCompatibleBitmap(dc, std::max(1, static_cast<int>(client.right)), bandHeight);
  const HGDIOBJ oldBitmap = SelectObject(band, bitmap);
  SetViewportOrgEx(band, 0, -bandTop, nullptr);
  const HGDIOBJ oldFont = SelectObject(band, font_);
  RECT above{0, 0, client.right, kTopMargin};
  FillRect(band, &above, GetSysColorBrush(COLOR_WINDOW));
  int y = kTopMargin;
  Row row = Top();
  bool more = true;
  while (more && y < paint.rcPaint.bottom) {
    if (y + rowHeight_ > paint.rcPaint.top) DrawRow(band, row, y, client);
    y += rowHeight_;
    more = Next(row);
  }
  if (y < paint.rcPaint.bottom) {
    RECT below{0, std::max(y, bandTop), client.right, paint.rcPaint.bottom};
    FillRect(band, &below, GetSysColorBrush(COLOR_WINDOW));
  }
  BitBlt(dc, 0, bandTop, client.right, bandHeight, band, 0, bandTop, SRCCOPY);
  SelectObject(band, oldFont);
  SelectObject(band, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(band);
  EndPaint(window_, &paint);
}

void LogTextWindow::DrawRow(HDC dc, Row row, int y, const RECT& client) {
  ++rowsDrawn_;
  const LineLayout& layout = Layout(row.line);
  const std::u16string_view line = text_.Line(row.line);
  const int start = layout.rowStarts[static_cast<std::size_t>(row.row)];
  int end = RowEnd(row.line, row.row);
  const int rowLeft = layout.x[static_cast<std::size_t>(start)];
  // A line too long to wrap is cut at the right edge: only what shows is drawn.
  const int shownRight = rowLeft + static_cast<int>(client.right) - margin_;
  end = static_cast<int>(
      std::lower_bound(layout.x.begin() + start, layout.x.begin() + end, shownRight) -
      layout.x.begin());
  end = std::min(end + 1, RowEnd(row.line, row.row));
  // The selected columns of this line.
  const auto [from, to] = text_.Selection();
  int selectedFrom = end;
  int selectedTo = end;
  if (text_.HasSelection() && from.line <= row.line && to.line >= row.line) {
    selectedFrom = std::clamp(from.line < row.line ? 0 : from.column, start, end);
    selectedTo = std::clamp(to.line > row.line ? end : to.column, start, end);
  }
  const HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
  RECT margin{0, y, margin_, y + rowHeight_};
  FillRect(dc, &margin, window);
  int right = margin_;
  const auto drawPart = [&](int a, int b, bool selected) {
    if (a >= b) return;
    drawText_.assign(line.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
    drawAdvances_.resize(drawText_.size());
    for (std::size_t i = 0; i < drawText_.size(); ++i) {
      if (drawText_[i] == u'\t') drawText_[i] = u' ';
      drawAdvances_[i] =
          layout.x[static_cast<std::size_t>(a) + i + 1] - layout.x[static_cast<std::size_t>(a) + i];
    }
    const int left = margin_ + layout.x[static_cast<std::size_t>(a)] - rowLeft;
    right = margin_ + layout.x[static_cast<std::size_t>(b)] - rowLeft;
    RECT box{left, y, std::min(right, static_cast<int>(client.right)), y + rowHeight_};
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                              : RGB(window::kLogColour.red, window::kLogColour.green,
                                    window::kLogColour.blue));
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ExtTextOutW(dc, left, y, ETO_OPAQUE | ETO_CLIPPED, &box,
                reinterpret_cast<const wchar_t*>(drawText_.data()),
                static_cast<UINT>(drawText_.size()), drawAdvances_.data());
  };
  drawPart(start, selectedFrom, false);
  drawPart(selectedFrom, selectedTo, true);
  drawPart(selectedTo, end, false);
  if (right < client.right) {
    RECT rest{right, y, client.right, y + rowHeight_};
    FillRect(dc, &rest, window);
  }
}

void LogTextWindow::UpdateScrollBar() {
  if (window_ == nullptr) return;
  // A line-based bar: the range is the lines, the position the first line on screen, the page
  // the lines on screen when the end is.
  const int lines = text_.LineCount();
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = lines - 1;
  info.nPage = static_cast<UINT>(lines - EndTop().line);
  info.nPos = Top().line;
  SCROLLINFO shown{};
  shown.cbSize = sizeof shown;
  shown.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (GetScrollInfo(window_, SB_VERT, &shown) && shown.nMin == info.nMin &&
      shown.nMax == info.nMax && shown.nPage == info.nPage && shown.nPos == info.nPos) {
    return;
  }
  SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

void LogTextWindow::PlaceCaret() {
  if (!focused_) return;
  const Row caret = RowOf(text_.Caret());
  Row row = Top();
  int y = kTopMargin;
  const int rows = FullRows() + 1;
  bool found = false;
  for (int i = 0; i < rows; ++i, y += rowHeight_) {
    if (row.line == caret.line && row.row == caret.row) {
      found = true;
      break;
    }
    if (!Next(row)) break;
  }
  if (!found) {
    SetCaretPos(-100, -100);  // off screen, as the caret's row is
    return;
  }
  const LineLayout& layout = Layout(caret.line);
  const int start = layout.rowStarts[static_cast<std::size_t>(caret.row)];
  SetCaretPos(margin_ + layout.x[static_cast<std::size_t>(text_.Caret().column)] -
                  layout.x[static_cast<std::size_t>(start)],
              y);
}

void LogTextWindow::ScrollToCaret() {
  const Row caret = RowOf(text_.Caret());
  Row top = Top();
  if (Before(caret.line, caret.row, top.line, top.row)) {
    SetTop(caret);
    return;
  }
  Row row = top;
  for (int i = 1; i < FullRows() && Next(row); ++i) {
  }
  if (!Before(row.line, row.row, caret.line, caret.row)) return;
  top = caret;
  for (int i = 1; i < FullRows() && Previous(top); ++i) {
  }
  SetTop(top);
}

void LogTextWindow::ScrollRows(int rows) {
  Row top = Top();
  for (; rows > 0 && Next(top); --rows) {
  }
  for (; rows < 0 && Previous(top); ++rows) {
  }
  SetTop(top);
  UpdateScrollBar();
  PlaceCaret();
  InvalidateRect(window_, nullptr, FALSE);
}

void LogTextWindow::Changed(bool scrollToCaret) {
  if (scrollToCaret) ScrollToCaret();
  SetTop(Top());
  UpdateScrollBar();
  PlaceCaret();
  InvalidateRect(window_, nullptr, FALSE);
  TrimLayouts();
}

// ---- The user's actions -----------------------------------------------------------------------

LogPosition LogTextWindow::PositionAtPoint(int x, int y) {
  y -= kTopMargin;
  Row row = Top();
  bool past = false;  // below the last row
  for (int rows = y / rowHeight_; rows > 0; --rows) {
    if (!Next(row)) {
      past = true;
      break;
    }
  }
  for (int rows = y < 0 ? (-y - 1) / rowHeight_ + 1 : 0; rows > 0 && Previous(row); --rows) {
  }
  const LineLayout& layout = Layout(row.line);
  const int start = layout.rowStarts[static_cast<std::size_t>(row.row)];
  const int end = RowEnd(row.line, row.row);
  const bool lastRow = row.row + 1 == static_cast<int>(layout.rowStarts.size());
  if (past) return {row.line, lastRow ? end : std::max(start, end - 1)};
  const int at = x - margin_ + layout.x[static_cast<std::size_t>(start)];
  int column =
      static_cast<int>(std::lower_bound(layout.x.begin() + start, layout.x.begin() + end + 1, at) -
                       layout.x.begin());
  column = std::min(column, end);
  // The nearer of the two boundaries around the point.
  if (column > start && at - layout.x[static_cast<std::size_t>(column - 1)] <
                            layout.x[static_cast<std::size_t>(column)] - at) {
    --column;
  }
  // The end of a wrapped row is the next row's start: a click past it stays on its row.
  if (!lastRow && column == end && end > start) --column;
  return text_.Clamped({row.line, column});
}

void LogTextWindow::DragTo(bool moved) {
  // Dragged past the top or bottom: the text scrolls under the pointer, a row at a time, as
  // long as it stays there.
  int y = dragPoint_.y;
  const bool above = y < 0;
  const bool below = y >= clientHeight_;
  if (above || below) {
    ScrollRows(above ? -1 : 1);
    y = above ? 0 : std::max(0, clientHeight_ - 1);
    SetTimer(window_, kDragTimerId, kDragScrollMs, nullptr);
  } else {
    KillTimer(window_, kDragTimerId);
    if (!moved) return;
  }
  text_.SetCaret(PositionAtPoint(dragPoint_.x, y), true);
  Changed(false);
}

LogPosition LogTextWindow::RowStep(LogPosition from, int rows) {
  Row row = RowOf(from);
  const LineLayout& layout = Layout(from.line);
  if (desiredX_ < 0) {
    desiredX_ =
        layout.x[static_cast<std::size_t>(from.column)] -
        layout.x[static_cast<std::size_t>(layout.rowStarts[static_cast<std::size_t>(row.row)])];
  }
  bool moved = false;
  for (; rows > 0 && Next(row); --rows) moved = true;
  for (; rows < 0 && Previous(row); ++rows) moved = true;
  if (!moved) return from;
  // The row's place on screen does not matter here: its column under the kept x.
  const LineLayout& target = Layout(row.line);
  const int start = target.rowStarts[static_cast<std::size_t>(row.row)];
  const int end = RowEnd(row.line, row.row);
  const bool lastRow = row.row + 1 == static_cast<int>(target.rowStarts.size());
  const int at = desiredX_ + target.x[static_cast<std::size_t>(start)];
  int column = start;
  while (column < end && target.x[static_cast<std::size_t>(column) + 1] <= at) ++column;
  if (!lastRow && column == end && end > start) --column;
  return text_.Clamped({row.line, column});
}

void LogTextWindow::OnKey(WPARAM key) {
  const bool ctrl = Held(VK_CONTROL) && !Held(VK_MENU);
  const bool shift = Held(VK_SHIFT);
  const LogPosition caret = text_.Caret();
  const auto move = [&](LogPosition to, bool keepX = false) {
    if (!keepX) desiredX_ = -1;
    text_.SetCaret(to, shift);
    Changed(true);
  };
  switch (key) {
    case VK_LEFT:
      if (text_.HasSelection() && !shift) {
        move(text_.Selection().first);
      } else {
        move(ctrl ? text_.PreviousWordStart(caret) : text_.PreviousCharacter(caret));
      }
      return;
    case VK_RIGHT:
      if (text_.HasSelection() && !shift) {
        move(text_.Selection().second);
      } else {
        move(ctrl ? text_.NextWordStart(caret) : text_.NextCharacter(caret));
      }
      return;
    case VK_UP:
      move(RowStep(caret, -1), true);
      return;
    case VK_DOWN:
      move(RowStep(caret, 1), true);
      return;
    case VK_PRIOR:
    case VK_NEXT: {
      const int rows = key == VK_PRIOR ? -FullRows() : FullRows();
      const LogPosition to = RowStep(caret, rows);
      // The page moves with the caret, as far as the text goes.
      Row top = Top();
      for (int i = rows; i > 0 && Next(top); --i) {
      }
      for (int i = rows; i < 0 && Previous(top); ++i) {
      }
      SetTop(top);
      move(to, true);
      return;
    }
    case VK_HOME:
      if (ctrl) {
        move({0, 0});
      } else {
        const Row row = RowOf(caret);
        move({caret.line, Layout(caret.line).rowStarts[static_cast<std::size_t>(row.row)]});
      }
      return;
    case VK_END:
      if (ctrl) {
        move(text_.End());
      } else {
        const Row row = RowOf(caret);
        const int end = RowEnd(caret.line, row.row);
        const bool lastRow = row.row + 1 == RowCount(caret.line);
        move({caret.line, lastRow ? end : std::max(end - 1, caret.column)});
      }
      return;
    case VK_DELETE:
      if (shift && !ctrl) {
        Cut();
      } else {
        text_.DeleteForward(ctrl);
        desiredX_ = -1;
        Changed(true);
      }
      return;
    case VK_BACK:
      text_.DeleteBackward(ctrl);
      desiredX_ = -1;
      Changed(true);
      return;
    case VK_INSERT:
      if (ctrl && !shift) Copy();
      if (shift && !ctrl) Paste();
      return;
    default:
      break;
  }
  if (!ctrl || shift) return;
  switch (key) {
    case 'A':
      text_.SelectAll();
      Changed(false);
      return;
    case 'C':
      Copy();
      return;
    case 'X':
      Cut();
      return;
    case 'V':
      Paste();
      return;
    default:
      return;
  }
}

void LogTextWindow::OnChar(wchar_t unit) {
  // Backspace and the Ctrl combinations come as keys; their characters are no text.
  if (unit != L'\r' && unit != L'\n' && unit != L'\t' && (unit < 0x20 || unit == 0x7F)) return;
  std::u16string typed;
  if (IsHighSurrogate(unit)) {
    highSurrogate_ = unit;
    return;
  }
  if (IsLowSurrogate(unit)) {
    if (highSurrogate_ == 0) return;
    typed = {static_cast<char16_t>(highSurrogate_), static_cast<char16_t>(unit)};
  } else if (unit == L'\r' || unit == L'\n') {
    typed = u"\n";
  } else {
    typed = {static_cast<char16_t>(unit)};
  }
  highSurrogate_ = 0;
  text_.Insert(typed);
  desiredX_ = -1;
  Changed(true);
}

void LogTextWindow::OnScroll(WORD request) {
  switch (request) {
    case SB_LINEUP:
      ScrollRows(-1);
      return;
    case SB_LINEDOWN:
      ScrollRows(1);
      return;
    case SB_PAGEUP:
      ScrollRows(-FullRows());
      return;
    case SB_PAGEDOWN:
      ScrollRows(FullRows());
      return;
    case SB_TOP:
      SetTop({0, 0});
      break;
    case SB_BOTTOM:
      SetTop(EndTop());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(window_, SB_VERT, &info);
      SetTop({std::clamp(info.nTrackPos, 0, text_.LineCount() - 1), 0});
      break;
    }
    default:
      return;
  }
  UpdateScrollBar();
  PlaceCaret();
  InvalidateRect(window_, nullptr, FALSE);
}

void LogTextWindow::OnWheel(int delta) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  wheelRemainder_ += delta;
  const int notches = wheelRemainder_ / WHEEL_DELTA;
  wheelRemainder_ -= notches * WHEEL_DELTA;
  if (notches == 0) return;
  const int rows = lines == WHEEL_PAGESCROLL ? FullRows() : static_cast<int>(lines);
  ScrollRows(-notches * rows);
}

void LogTextWindow::ShowMenu(LPARAM at) {
  POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  if (at == -1) {
    // From the keyboard: at the caret.
    GetCaretPos(&point);
    point.y += rowHeight_;
    ClientToScreen(window_, &point);
  }
  const bool selection = text_.HasSelection();
  const UINT ifSelection = selection ? MF_ENABLED : MF_GRAYED;
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | ifSelection, kMenuCut, L"Cu&t");
  AppendMenuW(menu, MF_STRING | ifSelection, kMenuCopy, L"&Copy");
  AppendMenuW(menu,
              MF_STRING | (IsClipboardFormatAvailable(CF_UNICODETEXT) ? MF_ENABLED : MF_GRAYED),
              kMenuPaste, L"&Paste");
  AppendMenuW(menu, MF_STRING | ifSelection, kMenuDelete, L"&Delete");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | (text_.Length() > 0 ? MF_ENABLED : MF_GRAYED), kMenuSelectAll,
              L"Select &All");
  const auto chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0, window_, nullptr));
  DestroyMenu(menu);
  switch (chosen) {
    case kMenuCut:
      Cut();
      return;
    case kMenuCopy:
      Copy();
      return;
    case kMenuPaste:
      Paste();
      return;
    case kMenuDelete:
      text_.DeleteForward();
      Changed(true);
      return;
    case kMenuSelectAll:
      text_.SelectAll();
      Changed(false);
      return;
    default:
      return;
  }
}

void LogTextWindow::Copy() {
  if (!text_.HasSelection()) return;
  const std::u16string selected = text_.SelectedText();
  std::wstring text;
  text.reserve(selected.size() + selected.size() / 16 + 1);
  for (const char16_t unit : selected) {
    if (unit == u'\n') text.push_back(L'\r');
    text.push_back(static_cast<wchar_t>(unit));
  }
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (data == nullptr) return;
  if (auto* copy = static_cast<wchar_t*>(GlobalLock(data))) {
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(data);
  }
  if (!OpenClipboard(window_)) {
    GlobalFree(data);
    return;
  }
  EmptyClipboard();
  if (SetClipboardData(CF_UNICODETEXT, data) == nullptr) GlobalFree(data);
  CloseClipboard();
}

void LogTextWindow::Cut() {
  if (!text_.HasSelection()) return;
  Copy();
  text_.DeleteBackward();
  desiredX_ = -1;
  Changed(true);
}

void LogTextWindow::Paste() {
  std::wstring text;
  if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(window_)) {
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
        // Up to its end or its first NUL, within the memory the clipboard holds.
        const std::size_t room = GlobalSize(data) / sizeof(wchar_t);
        text.assign(wide, std::find(wide, wide + room, L'\0'));
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
  }
  if (!window::MonitorLog::PasteBringsText(Utf8(text))) return;
  text_.Insert({reinterpret_cast<const char16_t*>(text.data()), text.size()});
  desiredX_ = -1;
  Changed(true);
}

void LogTextWindow::SetWholeText(const wchar_t* text) {
  text_.Replace({}, text_.End(), text != nullptr ? View(text) : std::u16string_view{});
  // As an edit control: the caret at the start, the text shown from its top.
  text_.SetCaret({}, false);
  topLine_ = text_.FirstLineNumber();
  topRow_ = 0;
  desiredX_ = -1;
  Changed(false);
}

std::size_t LogTextWindow::CrLfOffset(LogPosition position) const {
  position = text_.Clamped(position);
  return text_.OffsetOf(position) + static_cast<std::size_t>(position.line);
}

LogPosition LogTextWindow::AtCrLfOffset(std::size_t offset) const {
  int line = 0;
  for (; line < text_.LineCount() - 1; ++line) {
    const std::size_t size = text_.Line(line).size();
    if (offset <= size) break;
    // An offset between CR and LF stands behind the line break.
    offset = offset <= size + 2 ? 0 : offset - size - 2;
    if (offset == 0) {
      ++line;
      break;
    }
  }
  return text_.Clamped({line, static_cast<int>(std::min<std::size_t>(offset, 1u << 30))});
}

std::size_t LogTextWindow::CrLfLength() const {
  return text_.Length() + static_cast<std::size_t>(text_.LineCount() - 1);
}

std::size_t LogTextWindow::CopyCrLfText(wchar_t* buffer, std::size_t room) const {
  if (buffer == nullptr || room == 0) return 0;
  const std::size_t most = room - 1;
  std::size_t at = 0;
  for (int line = 0; line < text_.LineCount() && at < most; ++line) {
    if (line > 0) {
      buffer[at++] = L'\r';
      if (at < most) buffer[at++] = L'\n';
    }
    const std::u16string_view text = text_.Line(line);
    const std::size_t count = std::min(text.size(), most - at);
    std::memcpy(buffer + at, text.data(), count * sizeof(wchar_t));
    at += count;
  }
  buffer[at] = L'\0';
  return at;
}

// ---- Messages ---------------------------------------------------------------------------------

LRESULT CALLBACK LogTextWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<LogTextWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<LogTextWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT LogTextWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted with the rows
    case WM_SIZE: {
      // A view that showed the end keeps showing it at its new size.
      bool atEnd = false;
      const bool shown = Shown();
      if (shown) {
        const Row top = Top();
        const Row end = EndTop();
        atEnd = top.line == end.line && top.row == end.row;
      }
      clientWidth_ = LOWORD(lParam);
      clientHeight_ = HIWORD(lParam);
      if (!shown) return 0;  // laid out when shown
      if (endPending_ || atEnd) {
        FollowEnd();
      } else {
        Changed(false);
      }
      return 0;
    }
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wParam));
      Changed(false);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_SETFOCUS:
      focused_ = true;
      CreateCaret(window_, nullptr, 1, rowHeight_);
      PlaceCaret();
      ShowCaret(window_);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      highSurrogate_ = 0;
      DestroyCaret();
      return 0;
    case WM_KEYDOWN:
      OnKey(wParam);
      return 0;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(window_);
      const LogPosition at =
          PositionAtPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      text_.SetCaret(at, (wParam & MK_SHIFT) != 0);
      desiredX_ = -1;
      dragging_ = true;
      SetCapture(window_);
      Changed(true);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      const auto [from, to] = text_.WordAt(
          PositionAtPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
      text_.Select(from, to);
      desiredX_ = -1;
      Changed(true);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (dragging_) {
        dragPoint_ = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        DragTo(true);
      }
      return 0;
    case WM_TIMER:
      if (wParam == kDragTimerId && dragging_) DragTo(false);
      return 0;
    case WM_LBUTTONUP:
      if (dragging_) {
        dragging_ = false;
        KillTimer(window_, kDragTimerId);
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      dragging_ = false;
      KillTimer(window_, kDragTimerId);
      return 0;
    case WM_RBUTTONDOWN:
      SetFocus(window_);
      return 0;
    case WM_CONTEXTMENU:
      ShowMenu(lParam);
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_VSCROLL:
      OnScroll(LOWORD(wParam));
      return 0;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(CrLfLength());
    case WM_GETTEXT:
      return static_cast<LRESULT>(
          CopyCrLfText(reinterpret_cast<wchar_t*>(lParam), static_cast<std::size_t>(wParam)));
    case WM_SETTEXT:
      SetWholeText(reinterpret_cast<const wchar_t*>(lParam));
      return TRUE;
    // The edit's messages of the selection, for tools that work the text as an edit's.
    case EM_GETSEL: {
      const auto [from, to] = text_.Selection();
      const auto start = static_cast<DWORD>(CrLfOffset(from));
      const auto end = static_cast<DWORD>(CrLfOffset(to));
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = end;
      return static_cast<LRESULT>(
          MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF)));
    }
    case EM_SETSEL: {
      const auto start = static_cast<INT_PTR>(wParam);
      const auto end = static_cast<INT_PTR>(lParam);
      if (start < 0) {
        text_.SetCaret(text_.Caret(), false);
      } else {
        const LogPosition anchor = AtCrLfOffset(static_cast<std::size_t>(start));
        text_.Select(anchor, end < 0 ? text_.End() : AtCrLfOffset(static_cast<std::size_t>(end)));
      }
      desiredX_ = -1;
      Changed(false);
      return 0;
    }
    case EM_REPLACESEL:
      if (lParam != 0) {
        text_.Insert(View(reinterpret_cast<const wchar_t*>(lParam)));
        desiredX_ = -1;
        Changed(true);
      }
      return 0;
    case EM_GETLINECOUNT:
      return text_.LineCount();
    case EM_SCROLLCARET:
      ScrollToCaret();
      Changed(false);
      return TRUE;
    case WM_SYSCOLORCHANGE:
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace zeltrak::ui::win32
