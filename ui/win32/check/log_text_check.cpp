// Checks the log's text area (ui/win32/LogTextWindow) on a running Windows (or Wine) desktop,
// in a window of its own: the text as an edit gives it to tools, what a take costs (lines laid
// out and rows drawn, against the rows on screen), nothing drawn while hidden or minimised, and
// keys, mouse and clipboard as a person works them. Prints every failed check and
// "N passed, M failed"; exit status 1 when any failed.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "ui/win32/LogTextWindow.h"
#include "ui/win32/Scale.h"
#include "ui/win32/WideText.h"

namespace {

using zeltrak::ui::win32::LogTextWindow;

int passed = 0;
int failed = 0;

void Check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

std::wstring TextOf(HWND window) {
  const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

std::string Shown(const std::wstring& text) {
  std::string utf8 = zeltrak::ui::win32::Utf8(text);
  std::string shown;
  for (const char c : utf8)
    shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  return shown;
}

std::pair<DWORD, DWORD> SelectionOf(HWND window) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// Runs what is waiting, paints included.
void Pump(HWND top) {
  UpdateWindow(top);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  UpdateWindow(top);
}

// A key as the user presses it, with the modifiers given held in the thread's key state.
void Press(HWND log, WPARAM key, bool ctrl = false, bool shift = false) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  state[VK_CONTROL] = ctrl ? 0x80 : 0;
  state[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(state);
  SendMessageW(log, WM_KEYDOWN, key, 1);
  state[VK_CONTROL] = 0;
  state[VK_SHIFT] = 0;
  SetKeyboardState(state);
}

void Type(HWND log, const wchar_t* text) {
  for (; *text != L'\0'; ++text) SendMessageW(log, WM_CHAR, static_cast<WPARAM>(*text), 1);
}

std::wstring Clipboard(HWND owner) {
  std::wstring text;
  if (OpenClipboard(owner)) {
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
        text = wide;
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
  }
  return text;
}

void SetClipboard(HWND owner, const std::wstring& text) {
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(data);
  if (OpenClipboard(owner)) {
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
  }
}

// A take as the monitor log makes one: the lines, then the end shown.
void Take(LogTextWindow& log, int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) text += "Float: line " + std::to_string(i) + "\n";
  log.AppendLogText(text);
  log.ShowLogEnd();
}

void CheckTextAsAnEdit(LogTextWindow& log) {
  HWND area = log.Handle();
  log.AppendLogText(" \n");
  log.ShowLogEnd();
  Check(TextOf(area) == L" \r\n", "the start text reads \" \\r\\n\": " + Shown(TextOf(area)));
  Check(SendMessageW(area, WM_GETTEXTLENGTH, 0, 0) == 3, "WM_GETTEXTLENGTH counts CR LF as two");
  SendMessageW(area, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"first\r\nsecond\r\nthird"));
  Check(log.LogLineCount() == 3 && !log.LogEndsWithLineBreak(), "WM_SETTEXT sets three lines");
  Check(TextOf(area) == L"first\r\nsecond\r\nthird", "WM_GETTEXT: " + Shown(TextOf(area)));
  wchar_t small[5] = {L'x', L'x', L'x', L'x', L'x'};
  const LRESULT got = SendMessageW(area, WM_GETTEXT, 5, reinterpret_cast<LPARAM>(small));
  Check(got == 4 && std::wstring(small) == L"firs", "WM_GETTEXT into 5 characters: 4 and a NUL");
  // Selections in the edit's offsets: "second" starts at 7, behind "first" and CR LF.
  SendMessageW(area, EM_SETSEL, 7, 13);
  Check(SelectionOf(area) == std::pair<DWORD, DWORD>{7, 13}, "EM_SETSEL 7..13 reads back");
  SendMessageW(area, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"2nd"));
  Check(TextOf(area) == L"first\r\n2nd\r\nthird", "EM_REPLACESEL: " + Shown(TextOf(area)));
  Check(SendMessageW(area, EM_GETLINECOUNT, 0, 0) == 3, "EM_GETLINECOUNT");
  log.ClearLog();
  Check(TextOf(area).empty() && log.LogLineCount() == 1 && log.LogEndsWithLineBreak(),
        "ClearLog empties the text");
}

void CheckATakeCostsWhatItShows(HWND top, LogTextWindow& log) {
  HWND area = log.Handle();
  RECT client{};
  GetClientRect(area, &client);
  TEXTMETRICW metrics{};
  HDC dc = GetDC(area);
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(area, WM_GETFONT, 0, 0)));
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(area, dc);
  const int rowsOnScreen = static_cast<int>(client.bottom / metrics.tmHeight) + 1;
  // A full log: 100,000 lines in takes of 2,000.
  for (int first = 0; first < 100000; first += 2000) {
    Take(log, first, 2000);
    Pump(top);
  }
  for (const int lines : {60, 600, 2000}) {
    const auto laidOut = log.LinesLaidOut();
    const auto drawn = log.RowsDrawn();
    Take(log, 100000, lines);
    Pump(top);
    const auto laidOutNow = log.LinesLaidOut() - laidOut;
    const auto drawnNow = log.RowsDrawn() - drawn;
    Check(laidOutNow > 0 && laidOutNow <= static_cast<std::uint64_t>(rowsOnScreen) + 1,
          "a take of " + std::to_string(lines) + " lines lays out " + std::to_string(laidOutNow) +
              " lines, " + std::to_string(rowsOnScreen) + " rows on screen");
    Check(drawnNow > 0 && drawnNow <= static_cast<std::uint64_t>(rowsOnScreen),
          "a take of " + std::to_string(lines) + " lines draws " + std::to_string(drawnNow) +
              " rows, " + std::to_string(rowsOnScreen) + " rows on screen");
  }
  // Following the end: the scroll bar stands at its end, the last line on screen.
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(area, SB_VERT, &info);
  Check(info.nMax == log.LogLineCount() - 1 &&
            info.nPos == info.nMax - static_cast<int>(info.nPage) + 1,
        "the scroll bar at the end: range " + std::to_string(info.nMax) + ", page " +
            std::to_string(info.nPage) + ", position " + std::to_string(info.nPos));

  for (const auto& [hide, how] :
       {std::pair{SW_HIDE, "hidden"}, std::pair{SW_MINIMIZE, "minimised"}}) {
    ShowWindow(top, hide);
    Pump(top);
    const auto laidOut = log.LinesLaidOut();
    const auto drawn = log.RowsDrawn();
    for (int i = 0; i < 10; ++i) {
      Take(log, 200000 + 100 * i, 100);
      Pump(top);
    }
    Check(log.LinesLaidOut() == laidOut && log.RowsDrawn() == drawn,
          std::string("takes while ") + how +
              " lay out and draw nothing: " + std::to_string(log.LinesLaidOut() - laidOut) +
              " lines, " + std::to_string(log.RowsDrawn() - drawn) + " rows");
    ShowWindow(top, SW_RESTORE);
    ShowWindow(top, SW_SHOW);
    Pump(top);
    GetScrollInfo(area, SB_VERT, &info);
    Check(log.RowsDrawn() > drawn && info.nPos == info.nMax - static_cast<int>(info.nPage) + 1,
          std::string("shown again after takes while ") + how + ": drawn at the end");
  }
  log.ClearLog();
  Pump(top);
}

void CheckKeysAndClipboard(HWND top, LogTextWindow& log) {
  HWND area = log.Handle();
  SetForegroundWindow(top);
  SetFocus(area);
  log.AppendLogText(" \nfrom the wire\n");
  log.ShowLogEnd();
  Type(area, L"Hello lag");
  for (int i = 0; i < 3; ++i) Press(area, VK_BACK);
  Type(area, L"log\tone\r");
  Check(TextOf(area) == L" \r\nfrom the wire\r\nHello log\tone\r\n",
        "typed with Backspace, Tab and Enter: " + Shown(TextOf(area)));
  Press(area, VK_BACK, true);  // Ctrl+Backspace: the line break before the caret
  Press(area, VK_BACK, true);  // and the word "one"
  Check(TextOf(area) == L" \r\nfrom the wire\r\nHello log\t",
        "Ctrl+Backspace deletes by word: " + Shown(TextOf(area)));
  Press(area, VK_HOME, true);
  Press(area, VK_DELETE, true);
  Check(TextOf(area) == L"\r\nfrom the wire\r\nHello log\t", "Ctrl+Home, Ctrl+Delete");
  // Shift with the arrows and Home/End selects; Ctrl+C copies with CR LF.
  Press(area, VK_DOWN);
  Press(area, VK_RIGHT, true);  // behind "from "
  Press(area, VK_END, false, true);
  Check(SelectionOf(area) == std::pair<DWORD, DWORD>{7, 15},
        "Ctrl+Right, Shift+End selects \"the wire\"");
  Press(area, VK_END, true, true);
  Press(area, 'C', true);
  Check(Clipboard(top) == L"the wire\r\nHello log\t",
        "Shift+Ctrl+End, Ctrl+C: " + Shown(Clipboard(top)));
  Press(area, 'A', true);
  Press(area, VK_INSERT, true);
  Check(Clipboard(top) == TextOf(area), "Ctrl+A, Ctrl+Insert: the whole text");
  // An empty clipboard pastes nothing; Ctrl+V replaces the selection.
  Press(area, VK_END, true);
  SetClipboard(top, L"");
  Press(area, 'V', true);
  Check(TextOf(area) == L"\r\nfrom the wire\r\nHello log\t", "an empty paste changes nothing");
  SetClipboard(top, L"pasted\r\nline");
  Press(area, VK_INSERT, false, true);
  Check(TextOf(area) == L"\r\nfrom the wire\r\nHello log\tpasted\r\nline",
        "Shift+Insert pastes: " + Shown(TextOf(area)));
  Press(area, VK_HOME, false, true);
  Press(area, 'X', true);
  Check(Clipboard(top) == L"line" && TextOf(area) == L"\r\nfrom the wire\r\nHello log\tpasted\r\n",
        "Shift+Home, Ctrl+X cuts: " + Shown(TextOf(area)));
  // The log's next take goes behind the user's text, the caret at the end.
  log.AppendLogText("next\n");
  log.ShowLogEnd();
  const auto [start, end] = SelectionOf(area);
  Check(start == end && end == SendMessageW(area, WM_GETTEXTLENGTH, 0, 0),
        "after a take the caret stands at the end, nothing selected");
  log.ClearLog();
}

void CheckMouse(HWND top, LogTextWindow& log) {
  HWND area = log.Handle();
  log.AppendLogText(" \nalpha beta gamma\nsecond line\n");
  log.ShowLogEnd();
  Pump(top);
  HDC dc = GetDC(area);
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(area, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE alpha{};
  GetTextExtentPoint32W(dc, L"alpha be", 8, &alpha);
  ReleaseDC(area, dc);
  const int row = metrics.tmHeight;
  const auto at = [](int x, int y) { return static_cast<LPARAM>(MAKELONG(x, y)); };
  // A double click on "beta" selects it.
  SendMessageW(area, WM_LBUTTONDOWN, MK_LBUTTON, at(alpha.cx, row + row / 2));
  SendMessageW(area, WM_LBUTTONUP, 0, at(alpha.cx, row + row / 2));
  SendMessageW(area, WM_LBUTTONDBLCLK, MK_LBUTTON, at(alpha.cx, row + row / 2));
  SendMessageW(area, WM_LBUTTONUP, 0, at(alpha.cx, row + row / 2));
  Check(SelectionOf(area) == std::pair<DWORD, DWORD>{9, 13},
        "a double click selects the word: " + std::to_string(SelectionOf(area).first) + ".." +
            std::to_string(SelectionOf(area).second));
  // Pressed at the start of the line, dragged to the next row's start: the line and its break.
  SendMessageW(area, WM_LBUTTONDOWN, MK_LBUTTON, at(0, row + row / 2));
  SendMessageW(area, WM_MOUSEMOVE, MK_LBUTTON, at(0, 2 * row + row / 2));
  SendMessageW(area, WM_LBUTTONUP, 0, at(0, 2 * row + row / 2));
  Check(SelectionOf(area) == std::pair<DWORD, DWORD>{3, 21},
        "a drag selects from the press to the pointer: " + std::to_string(SelectionOf(area).first) +
            ".." + std::to_string(SelectionOf(area).second));
  // Shift+click extends it to a click in the last row.
  SendMessageW(area, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(200, 10 * row));
  SendMessageW(area, WM_LBUTTONUP, 0, at(200, 10 * row));
  Check(SelectionOf(area) == std::pair<DWORD, DWORD>{3, 34},
        "Shift+click below the text extends the selection to the end: " +
            std::to_string(SelectionOf(area).second));
  log.ClearLog();
}

// A wheel turn's wParam: the signed delta in the high word.
WPARAM Wheel(int delta) {
  return static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(delta))) << 16;
}

int FirstLineShown(HWND area) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  GetScrollInfo(area, SB_VERT, &info);
  return info.nPos;
}

// The wheel and the scroll bar move the text, not the caret; the keys move both.
void CheckScrolling(HWND top, LogTextWindow& log) {
  HWND area = log.Handle();
  log.ClearLog();
  Take(log, 0, 300);
  Pump(top);
  const int end = FirstLineShown(area);
  UINT wheelLines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0);
  SendMessageW(area, WM_MOUSEWHEEL, Wheel(WHEEL_DELTA), 0);
  Check(FirstLineShown(area) == end - static_cast<int>(wheelLines),
        "a wheel notch up scrolls " + std::to_string(wheelLines) + " lines: from " +
            std::to_string(end) + " to " + std::to_string(FirstLineShown(area)));
  // Half notches add up.
  SendMessageW(area, WM_MOUSEWHEEL, Wheel(-WHEEL_DELTA / 2), 0);
  SendMessageW(area, WM_MOUSEWHEEL, Wheel(-WHEEL_DELTA / 2), 0);
  Check(FirstLineShown(area) == end, "two half notches down scroll back to the end");
  SendMessageW(area, WM_VSCROLL, SB_TOP, 0);
  Check(FirstLineShown(area) == 0, "SB_TOP shows the first line");
  SendMessageW(area, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageW(area, WM_VSCROLL, SB_PAGEDOWN, 0);
  const int page = FirstLineShown(area) - 1;
  Check(page > 1, "SB_LINEDOWN and SB_PAGEDOWN: a line and a page of " + std::to_string(page));
  SendMessageW(area, WM_VSCROLL, SB_BOTTOM, 0);
  Check(FirstLineShown(area) == end, "SB_BOTTOM shows the end as a take leaves it");
  const auto [caretStart, caretEnd] = SelectionOf(area);
  Check(caretStart == caretEnd && caretEnd == SendMessageW(area, WM_GETTEXTLENGTH, 0, 0),
        "scrolling left the caret at the end");
  // Ctrl+Home and PageDown move the caret and the text with it.
  Press(area, VK_HOME, true);
  Check(FirstLineShown(area) == 0, "Ctrl+Home scrolls to the first line");
  Press(area, VK_NEXT);
  Check(FirstLineShown(area) == page && SelectionOf(area).second > 0,
        "PageDown moves the text a page and the caret with it: first line " +
            std::to_string(FirstLineShown(area)));
  Press(area, VK_END, true);
  Check(FirstLineShown(area) == end, "Ctrl+End scrolls to the end");
  log.ClearLog();
}

// A drag held below the area scrolls on by itself, the selection with it.
void CheckDragScrolls(HWND top, LogTextWindow& log) {
  HWND area = log.Handle();
  log.ClearLog();
  Take(log, 0, 200);
  SendMessageW(area, EM_SETSEL, 0, 0);
  SendMessageW(area, EM_SCROLLCARET, 0, 0);
  Pump(top);
  RECT client{};
  GetClientRect(area, &client);
  const auto at = [](int x, int y) { return static_cast<LPARAM>(MAKELONG(x, y)); };
  SendMessageW(area, WM_LBUTTONDOWN, MK_LBUTTON, at(2, 2));
  SendMessageW(area, WM_MOUSEMOVE, MK_LBUTTON, at(2, client.bottom + 5));
  const DWORD first = SelectionOf(area).second;
  const ULONGLONG until = GetTickCount64() + 600;
  while (GetTickCount64() < until) {
    Pump(top);
    Sleep(10);
  }
  const DWORD later = SelectionOf(area).second;
  SendMessageW(area, WM_LBUTTONUP, 0, at(2, client.bottom + 5));
  Pump(top);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  GetScrollInfo(area, SB_VERT, &info);
  Check(SelectionOf(area).first == 0 && later > first && info.nPos > 1,
        "a drag held below the area scrolls on: selection end " + std::to_string(first) + " then " +
            std::to_string(later) + ", first line on screen " + std::to_string(info.nPos));
  // Released, it stays.
  const DWORD released = SelectionOf(area).second;
  Pump(top);
  Sleep(200);
  Pump(top);
  Check(SelectionOf(area).second == released, "after the release the selection stays");
  log.ClearLog();
}

void CheckWrapping(HWND top, LogTextWindow& log) {
  HWND area = log.Handle();
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  log.AppendLogText(words + "\n" + std::string(2500, 'x') + "\n");
  log.ShowLogEnd();
  Pump(top);
  // In a wrapped line End goes to the end of the caret's row, not of the line.
  SendMessageW(area, EM_SETSEL, 0, 0);
  SetFocus(area);
  Press(area, VK_END);
  const DWORD rowEnd = SelectionOf(area).second;
  Check(rowEnd > 0 && rowEnd < words.size(), "End in a wrapped line: the row's end, at " +
                                                 std::to_string(rowEnd) + " of " +
                                                 std::to_string(words.size()));
  Press(area, VK_DOWN);
  Check(SelectionOf(area).second > rowEnd && SelectionOf(area).second <= words.size(),
        "Down goes to the wrapped line's next row");
  // A line beyond the wrapping bound is one row, cut at the edge: End goes to its end.
  const DWORD longStart = static_cast<DWORD>(words.size() + 2);
  SendMessageW(area, EM_SETSEL, longStart, longStart);
  Press(area, VK_END);
  Check(SelectionOf(area).second == longStart + 2500, "a line of 2,500 characters is one row");
  log.ClearLog();
}

}  // namespace

int main() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"ZeltrakLogCheck";
  RegisterClassW(&windowClass);
  HWND top = CreateWindowExW(0, L"ZeltrakLogCheck", L"Log check", WS_OVERLAPPEDWINDOW, 0, 0, 360,
                             300, nullptr, nullptr, instance, nullptr);
  LogTextWindow log(top, instance, 131);
  HFONT font = zeltrak::ui::win32::CreateDesignFont(zeltrak::window::Font::kLog, 96);
  SendMessageW(log.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  RECT client{};
  GetClientRect(top, &client);
  SetWindowPos(log.Handle(), nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER);
  ShowWindow(top, SW_SHOW);
  Pump(top);

  CheckTextAsAnEdit(log);
  CheckATakeCostsWhatItShows(top, log);
  CheckKeysAndClipboard(top, log);
  CheckMouse(top, log);
  CheckScrolling(top, log);
  CheckDragScrolls(top, log);
  CheckWrapping(top, log);

  DestroyWindow(top);
  DeleteObject(font);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
