#include "app/windows/ConsoleText.h"

#include <windows.h>

namespace zeltrak::app::windows {
namespace {

std::wstring Wide(const std::string& utf8) {
  const int size = static_cast<int>(utf8.size());
  const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
  return wide;
}

bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// The parent's console, attached once when this process was given no handle of its own.
HANDLE ParentConsole() {
  static const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  if (!attached) return nullptr;
  static const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  return output;
}

bool Write(HANDLE handle, const std::string& utf8) {
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    std::wstring wide = Wide(utf8);
    // A console breaks lines with CR LF.
    std::wstring lines;
    for (const wchar_t c : wide) {
      if (c == L'\n') lines.push_back(L'\r');
      lines.push_back(c);
    }
    DWORD written = 0;
    return WriteConsoleW(handle, lines.c_str(), static_cast<DWORD>(lines.size()), &written,
                         nullptr) != 0;
  }
  DWORD written = 0;
  return WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) != 0;
}

}  // namespace

void SayText(const std::string& utf8, bool isError, bool boxWhenNoConsole) {
  HANDLE handle = GetStdHandle(isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (!Usable(handle)) handle = ParentConsole();
  if (Usable(handle) && Write(handle, utf8)) return;
  if (!boxWhenNoConsole) return;
  const std::wstring text = Wide(utf8);
  MessageBoxW(nullptr, text.c_str(), L"zeltrak",
              MB_OK | (isError ? MB_ICONSTOP : MB_ICONINFORMATION));
}

}  // namespace zeltrak::app::windows
