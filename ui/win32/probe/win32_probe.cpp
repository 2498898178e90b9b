// A helper of the Windows tests, run under Wine beside zeltrak.exe: reads and works the
// controls of a window by its title, and shows a window that logs the input it receives.
//   win32_probe controls TITLE          every child control: id, class and text, one per line
//   win32_probe text TITLE ID           the text of one control (UTF-8, as it stands)
//   win32_probe set-text TITLE ID TEXT  sets a control's text
//   win32_probe click TITLE ID          clicks a button
//   win32_probe shown TITLE             exit status 0 once the window is shown (a window
//                                       exists hidden while its program starts)
//   win32_probe close TITLE             asks the window to close
//   win32_probe rect TITLE              the window's client area on the screen: left top
//                                       width height
//   win32_probe box CAPTION [ANSWER]    the text of a message box with this caption, then OK
//                                       (or the ANSWER's button: yes, no, cancel)
//   win32_probe answer TITLE MS         for MS milliseconds asks the window every 50 ms for an
//                                       answer; prints the slowest answer in milliseconds
//   win32_probe checked TITLE ID        "checked" or "unchecked": a check box's state
//   win32_probe choose TITLE ID INDEX   chooses a list's item as the user would
//   win32_probe lines TITLE ID          the lines of a list box, one per line
//   win32_probe pick TITLE ID INDEX     chooses a line of a list box
//   win32_probe place TITLE             the window's outer rectangle: left top width height
//   win32_probe move TITLE L T W H      moves and sizes the window as the user would
//   win32_probe control-rect TITLE ID   a control's outer rectangle on the screen: left top
//                                       width height
//   win32_probe rows TITLE ID           every row of a list view, its cells joined by "|"; a
//                                       list with check boxes starts each row with "on" or
//                                       "off"
//   win32_probe columns TITLE ID        a list view's column titles, one per line
//   win32_probe select-row TITLE ID ROW selects a list view's row as the user would
//   win32_probe tick-row TITLE ID ROW on|off
//                                       ticks or unticks a list view row's check box
//   win32_probe redraw TITLE            draws the window and its controls anew (Wine without a
//                                       window manager leaves what a closed window covered)
//   win32_probe focus TITLE             the id of the window's control that has the keyboard
//                                       focus (0 for none)
//   win32_probe input-log FILE          a window in front that logs its keys, characters,
//                                       clicks and wheel turns to FILE until closed
//   win32_probe end-session TITLE       tells the window the user logs off, as Windows does:
//                                       WM_QUERYENDSESSION (its answer is printed), then
//                                       WM_ENDSESSION
//   win32_probe clipboard               the clipboard's text (CF_UNICODETEXT) in UTF-8, as it
//                                       stands (line breaks CR LF); exit status 1 without text
//   win32_probe set-clipboard TEXT      puts TEXT on the clipboard ("" for an empty text)
//   win32_probe wait-end TITLE ID TEXT MS [POLL_MS]
//                                       waits up to MS milliseconds, looking every POLL_MS (1000),
//                                       until the control's text ends with TEXT; prints the
//                                       milliseconds it waited
//   win32_probe settle TITLE ID QUIET_MS MS [POLL_MS [TRIGGER]]
//                                       looks at the end of the control's text every POLL_MS
//                                       (200) until it stayed the same for QUIET_MS or MS have
//                                       passed; prints when it first looked and when it saw the
//                                       end change last, as Unix times in seconds. With TRIGGER
//                                       (a file's Windows path) it begins once the file exists
//   win32_probe console-run EVENT TRIGGER EXE ARGS...
//                                       runs EXE on this console, as from a command prompt,
//                                       and once the file TRIGGER exists sends it the console
//                                       event EVENT (c or break); prints the exit status of EXE
// Exit status 0 on success, 1 when the window or control is not there.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/win32/WideText.h"

namespace {

using zeltrak::ui::win32::Utf8;
using zeltrak::ui::win32::Wide;

std::wstring TextOf(HWND window) {
  const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  const auto got = static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  text.resize(got);
  return text;
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

HWND Find(const char* title) {
  HWND window = FindWindowW(nullptr, Wide(title).c_str());
  if (window == nullptr) std::fprintf(stderr, "no window '%s'\n", title);
  return window;
}

HWND ControlOf(HWND window, const char* id) {
  HWND control = GetDlgItem(window, std::atoi(id));
  if (control == nullptr) std::fprintf(stderr, "no control %s\n", id);
  return control;
}

// A window's or control's outer rectangle on the screen: left top width height.
int PrintOuterRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top);
  return 0;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  wchar_t className[64] = {};
  GetClassNameW(control, className, 64);
  std::wstring text = TextOf(control);
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  Print(std::to_string(GetDlgCtrlID(control)) + "|" + Utf8(className) + "|" + Utf8(text) + "\n");
  return TRUE;
}

// ---- List views of another program ---------------------------------------------------------
// A list view's messages carry pointers, which the system does not carry across programs: the
// structures and text buffers go into memory of the list's own program, as screen readers do.

class RemoteMemory {
 public:
  RemoteMemory(HWND window, std::size_t size) : size_(size) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (process_ != nullptr) {
      at_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
  }
  ~RemoteMemory() {
    if (at_ != nullptr) VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;
  bool Usable() const { return at_ != nullptr; }
  char* At(std::size_t offset) const { return static_cast<char*>(at_) + offset; }
  bool Write(std::size_t offset, const void* bytes, std::size_t size) const {
    return offset + size <= size_ &&
           WriteProcessMemory(process_, At(offset), bytes, size, nullptr) != FALSE;
  }
  bool Read(std::size_t offset, void* bytes, std::size_t size) const {
    return offset + size <= size_ &&
           ReadProcessMemory(process_, At(offset), bytes, size, nullptr) != FALSE;
  }

 private:
  std::size_t size_;
  HANDLE process_ = nullptr;
  void* at_ = nullptr;
};

constexpr std::size_t kRemoteTextChars = 1024;
constexpr std::size_t kRemoteTextOffset = 256;  // past the structure
constexpr std::size_t kRemoteSize = kRemoteTextOffset + kRemoteTextChars * sizeof(wchar_t);

std::wstring RemoteText(const RemoteMemory& memory) {
  std::wstring text(kRemoteTextChars, L'\0');
  memory.Read(kRemoteTextOffset, text.data(), kRemoteTextChars * sizeof(wchar_t));
  text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
  return text;
}

int PrintColumns(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RemoteMemory memory(list, kRemoteSize);
  if (header == nullptr || !memory.Usable()) return 1;
  const auto count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  for (int column = 0; column < count; ++column) {
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = reinterpret_cast<wchar_t*>(memory.At(kRemoteTextOffset));
    item.cchTextMax = static_cast<int>(kRemoteTextChars);
    memory.Write(0, &item, sizeof item);
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(memory.At(0)));
    Print(Utf8(RemoteText(memory)) + "\n");
  }
  return 0;
}

int PrintRows(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RemoteMemory memory(list, kRemoteSize);
  if (header == nullptr || !memory.Usable()) return 1;
  const auto columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  const auto rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const bool checks =
      (SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES) != 0;
  for (int row = 0; row < rows; ++row) {
    std::string line;
    if (checks) {
      const auto state =
          SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
      line = ((state & LVIS_STATEIMAGEMASK) >> 12) == 2 ? "on" : "off";
    }
    for (int column = 0; column < columns; ++column) {
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = reinterpret_cast<wchar_t*>(memory.At(kRemoteTextOffset));
      item.cchTextMax = static_cast<int>(kRemoteTextChars);
      memory.Write(0, &item, sizeof item);
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(memory.At(0)));
      if (!line.empty() || column > 0) line += "|";
      line += Utf8(RemoteText(memory));
    }
    Print(line + "\n");
  }
  return 0;
}

// Sets a row's state as a click or key of the user would; the list tells its parent.
int SetRowState(HWND list, int row, UINT state, UINT mask) {
  RemoteMemory memory(list, kRemoteSize);
  if (!memory.Usable() || row >= static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0))) {
    return 1;
  }
  LVITEMW item{};
  item.stateMask = mask;
  item.state = state;
  memory.Write(0, &item, sizeof item);
  SetFocus(list);
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(memory.At(0)));
  return 0;
}

// ---- The input log -------------------------------------------------------------------------

std::FILE* inputLog = nullptr;

void LogLine(const char* format, unsigned long value) {
  std::fprintf(inputLog, format, value);
  std::fputc('\n', inputLog);
  std::fflush(inputLog);
}

// A wheel's turn in 120ths of a notch, signed as Windows gives it.
void LogTurn(const char* wheel, WPARAM wParam) {
  std::fprintf(inputLog, "%s %d\n", wheel, static_cast<int>(GET_WHEEL_DELTA_WPARAM(wParam)));
  std::fflush(inputLog);
}

// Each button's press and release, with the side button's number (1 back, 2 forward).
struct ButtonLine {
  UINT message;
  const char* format;
};
constexpr ButtonLine kButtonLines[] = {
    {WM_LBUTTONDOWN, "LBUTTONDOWN %lu"}, {WM_LBUTTONUP, "LBUTTONUP %lu"},
    {WM_RBUTTONDOWN, "RBUTTONDOWN %lu"}, {WM_RBUTTONUP, "RBUTTONUP %lu"},
    {WM_MBUTTONDOWN, "MBUTTONDOWN %lu"}, {WM_MBUTTONUP, "MBUTTONUP %lu"},
    {WM_XBUTTONDOWN, "XBUTTONDOWN %lu"}, {WM_XBUTTONUP, "XBUTTONUP %lu"},
};

LRESULT CALLBACK InputLogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  for (const ButtonLine& button : kButtonLines) {
    if (message != button.message) continue;
    const bool side = message == WM_XBUTTONDOWN || message == WM_XBUTTONUP;
    LogLine(button.format, side ? GET_XBUTTON_WPARAM(wParam) : 0);
    // A side button's message is answered TRUE.
    return side ? TRUE : 0;
  }
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      LogLine("KEYDOWN %lu", static_cast<unsigned long>(wParam));
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      LogLine("KEYUP %lu", static_cast<unsigned long>(wParam));
      return 0;
    case WM_CHAR:
      LogLine("CHAR U+%04lX", static_cast<unsigned long>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      LogTurn("WHEEL", wParam);
      return 0;
    case WM_MOUSEHWHEEL:
      LogTurn("HWHEEL", wParam);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

int RunInputLog(const char* path) {
  inputLog = std::fopen(path, "wb");
  if (inputLog == nullptr) return 1;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = InputLogProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"ZeltrakInputLog";
  RegisterClassW(&windowClass);
  // Large and at the top left, so a click at a known place lands on it.
  HWND window =
      CreateWindowExW(WS_EX_TOPMOST, L"ZeltrakInputLog", L"Input log", WS_POPUP | WS_VISIBLE, 0, 0,
                      800, 600, nullptr, nullptr, windowClass.hInstance, nullptr);
  SetForegroundWindow(window);
  SetFocus(window);
  LogLine("READY %lu", 0);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  std::fclose(inputLog);
  return 0;
}

// ---- A program on this console -----------------------------------------------------------

// This program stays when it sends an event to everyone on its console.
BOOL WINAPI StayOnConsoleEvent(DWORD) { return TRUE; }

int RunOnConsole(const std::string& event, const char* trigger, int argc, char** argv) {
  std::wstring commandLine;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) commandLine += L' ';
    commandLine += L'"' + Wide(argv[i]) + L'"';
  }
  // A console of this program's own, as a command prompt has; Wine gives a program started
  // from a Linux shell none that takes events.
  FreeConsole();
  AllocConsole();
  SetConsoleCtrlHandler(StayOnConsoleEvent, TRUE);
  // No handles: a window program from a command prompt gets none either, and so finds the
  // console of the prompt.
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "cannot start %s (error %lu)\n", argv[0], GetLastError());
    return 1;
  }
  const std::wstring triggerPath = Wide(trigger);
  // Bounded: the test gives the trigger within a minute or gives up.
  for (int i = 0; i < 1200 && GetFileAttributesW(triggerPath.c_str()) == INVALID_FILE_ATTRIBUTES;
       ++i) {
    if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) break;
  }
  const DWORD ctrl = event == "break" ? CTRL_BREAK_EVENT : CTRL_C_EVENT;
  if (!GenerateConsoleCtrlEvent(ctrl, 0)) {
    // The program runs on; the caller ends it.
    std::printf("no event (error %lu)\n", GetLastError());
    return 1;
  }
  std::fflush(stdout);
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
    std::printf("still running\n");
    TerminateProcess(process.hProcess, 1);
    return 1;
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  std::printf("exit %lu\n", status);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "input-log" && argc == 3) return RunInputLog(argv[2]);
  if (command == "console-run" && argc >= 5) {
    return RunOnConsole(argv[2], argv[3], argc - 4, argv + 4);
  }
  if (command == "clipboard") {
    std::wstring text;
    bool got = false;
    if (OpenClipboard(nullptr)) {
      if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
          text = wide;
          got = true;
          GlobalUnlock(data);
        }
      }
      CloseClipboard();
    }
    Print(Utf8(text));
    return got ? 0 : 1;
  }
  if (command == "set-clipboard" && argc == 3) {
    const std::wstring text = Wide(argv[2]);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (data == nullptr || !OpenClipboard(nullptr)) return 1;
    std::memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(data);
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
    CloseClipboard();
    return set ? 0 : 1;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: win32_probe COMMAND TITLE ...\n");
    return 2;
  }
  if (command == "box") {
    // A message box is a dialog of the standard class, captioned as asked.
    HWND box = FindWindowW(L"#32770", Wide(argv[2]).c_str());
    if (box == nullptr) return 1;
    HWND child = nullptr;
    while ((child = FindWindowExW(box, child, L"Static", nullptr)) != nullptr) {
      const std::wstring text = TextOf(child);
      if (!text.empty()) Print(Utf8(text) + "\n");
    }
    const std::string answer = argc > 3 ? argv[3] : "ok";
    const WPARAM button = answer == "yes"      ? IDYES
                          : answer == "no"     ? IDNO
                          : answer == "cancel" ? IDCANCEL
                                               : IDOK;
    PostMessageW(box, WM_COMMAND, button, 0);
    return 0;
  }
  HWND window = Find(argv[2]);
  if (window == nullptr) return 1;
  if (command == "controls") {
    EnumChildWindows(window, PrintControl, 0);
    return 0;
  }
  if (command == "shown") return IsWindowVisible(window) ? 0 : 1;
  if (command == "close") {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return 0;
  }
  // wait-end and settle: one program for the whole wait, as starting one under Wine costs the
  // window's machine half a second of CPU. wait-end's exit status is 1 when the text did not
  // come.
  if (command == "wait-end" && (argc == 6 || argc == 7)) {
    const DWORD poll = argc == 7 ? static_cast<DWORD>(std::strtoul(argv[6], nullptr, 10)) : 1000;
    HWND control = ControlOf(window, argv[3]);
    if (control == nullptr) return 1;
    std::wstring wanted = Wide(argv[4]);
    // The control breaks lines with CR LF.
    for (std::size_t at = 0; (at = wanted.find(L'\n', at)) != std::wstring::npos; at += 2) {
      wanted.insert(at, 1, L'\r');
    }
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG end = start + std::strtoull(argv[5], nullptr, 10);
    while (true) {
      const std::wstring text = TextOf(control);
      if (text.size() >= wanted.size() &&
          text.compare(text.size() - wanted.size(), wanted.size(), wanted) == 0) {
        std::printf("%llu\n", GetTickCount64() - start);
        return 0;
      }
      if (GetTickCount64() >= end) return 1;
      Sleep(poll);
    }
  }
  if (command == "settle" && argc >= 6 && argc <= 8) {
    HWND control = ControlOf(window, argv[3]);
    if (control == nullptr) return 1;
    const ULONGLONG quiet = std::strtoull(argv[4], nullptr, 10);
    const DWORD poll = argc >= 7 ? static_cast<DWORD>(std::strtoul(argv[6], nullptr, 10)) : 200;
    // Started early, it waits for the trigger file without a word to the window (a file's
    // attributes are Wine's own business), so its start costs nothing when it matters.
    if (argc == 8) {
      std::printf("waiting\n");
      std::fflush(stdout);
      const std::wstring trigger = Wide(argv[7]);
      const ULONGLONG giveUp = GetTickCount64() + std::strtoull(argv[5], nullptr, 10);
      while (GetFileAttributesW(trigger.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() >= giveUp) return 1;
        Sleep(10);
      }
    }
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG end = start + std::strtoull(argv[5], nullptr, 10);
    // The end of the text tells: a log at its bound keeps its length while its lines move on.
    // Wine's clock is the host's, so a script compares the times with its own.
    const auto unixTime = [] {
      FILETIME now{};
      GetSystemTimeAsFileTime(&now);
      const ULONGLONG ticks =
          (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
      return static_cast<double>(ticks - 116444736000000000ULL) / 1e7;  // from 1601 to 1970
    };
    std::wstring last;
    double first = 0;
    double changedAt = 0;
    ULONGLONG changed = start;
    for (bool looked = false;; looked = true) {
      const std::wstring text = TextOf(control);
      std::wstring tail = text.substr(text.size() - std::min<std::size_t>(text.size(), 256));
      const ULONGLONG now = GetTickCount64();
      if (!looked) first = changedAt = unixTime();
      if (tail != last) {
        last = std::move(tail);
        changed = now;
        if (looked) changedAt = unixTime();
      }
      if (now - changed >= quiet || now >= end) break;
      Sleep(poll);
    }
    std::printf("%.3f %.3f\n", first, changedAt);
    return 0;
  }
  if (command == "answer" && argc == 4) {
    const ULONGLONG end = GetTickCount64() + std::strtoull(argv[3], nullptr, 10);
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    double slowest = 0;
    while (GetTickCount64() < end) {
      LARGE_INTEGER before{};
      LARGE_INTEGER after{};
      QueryPerformanceCounter(&before);
      DWORD_PTR result = 0;
      SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
      QueryPerformanceCounter(&after);
      const double ms = static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 /
                        static_cast<double>(frequency.QuadPart);
      // Each new slowest as it comes, so a caller that ends the probe early still has it.
      if (ms > slowest) {
        slowest = ms;
        std::printf("%.1f\n", slowest);
        std::fflush(stdout);
      }
      Sleep(50);
    }
    std::printf("%.1f\n", slowest);
    return 0;
  }
  if (command == "end-session") {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000,
                        &answer);
    std::printf("%s\n", answer != 0 ? "may end" : "refused");
    std::fflush(stdout);
    if (answer != 0) {
      SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000,
                          &answer);
    }
    return 0;
  }
  if (command == "redraw") {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return 0;
  }
  if (command == "focus") {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    const bool inside = thread.hwndFocus != nullptr && IsChild(window, thread.hwndFocus);
    std::printf("%d\n", inside ? GetDlgCtrlID(thread.hwndFocus) : 0);
    return 0;
  }
  if (command == "place") return PrintOuterRect(window);
  if (command == "move" && argc == 7) {
    // Through the window's own size limits, as a drag of its frame.
    SetWindowPos(window, nullptr, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                 std::atoi(argv[6]), SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  if (command == "rect") {
    RECT rect{};
    GetClientRect(window, &rect);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, rect.right, rect.bottom);
    return 0;
  }
  if (argc < 4) return 2;
  HWND control = ControlOf(window, argv[3]);
  if (control == nullptr) return 1;
  if (command == "checked") {
    const bool on = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::printf("%s\n", on ? "checked" : "unchecked");
    return 0;
  }
  if (command == "choose" && argc == 5) {
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(std::atoi(argv[4])), 0);
    // What the list tells its parent when the user picks an item.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
    return 0;
  }
  if (command == "lines") {
    const LRESULT count = SendMessageW(control, LB_GETCOUNT, 0, 0);
    if (count == LB_ERR) return 1;
    for (LRESULT line = 0; line < count; ++line) {
      std::wstring text(static_cast<std::size_t>(
                            SendMessageW(control, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0)) +
                            1,
                        L'\0');
      text.resize(static_cast<std::size_t>(SendMessageW(
          control, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.data()))));
      Print(Utf8(text) + "\n");
    }
    return 0;
  }
  if (command == "pick" && argc == 5) {
    return SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(std::atoi(argv[4])), 0) ==
                   LB_ERR
               ? 1
               : 0;
  }
  if (command == "control-rect") return PrintOuterRect(control);
  if (command == "rows") return PrintRows(control);
  if (command == "columns") return PrintColumns(control);
  if (command == "select-row" && argc == 5) {
    const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
    return SetRowState(control, std::atoi(argv[4]), both, both);
  }
  if (command == "tick-row" && argc == 6) {
    const UINT check = std::string(argv[5]) == "on" ? 2 : 1;
    return SetRowState(control, std::atoi(argv[4]), INDEXTOSTATEIMAGEMASK(check),
                       LVIS_STATEIMAGEMASK);
  }
  if (command == "text") {
    Print(Utf8(TextOf(control)));
    return 0;
  }
  if (command == "set-text" && argc == 5) {
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(argv[4]).c_str()));
    return 0;
  }
  if (command == "click") {
    // Posted, so a modal box that the click opens does not hold this program.
    PostMessageW(control, BM_CLICK, 0, 0);
    return 0;
  }
  return 2;
}
