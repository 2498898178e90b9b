#include "app/windows/EndRequests.h"

#include <atomic>

namespace zeltrak::app::windows {
namespace {

std::atomic<HWND> mainWindowToClose{nullptr};
// Lives as long as the process: a handler may still wait on it while the program ends.
HANDLE released = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  HWND window = mainWindowToClose.load();
  if (window == nullptr) return FALSE;
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && released != nullptr) {
    WaitForSingleObject(released, 4000);
  }
  return TRUE;
}

}  // namespace

EndRequests::EndRequests(HWND mainWindow) {
  if (released == nullptr) released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  mainWindowToClose = mainWindow;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

EndRequests::~EndRequests() {
  mainWindowToClose = nullptr;
  if (released != nullptr) SetEvent(released);
}

}  // namespace zeltrak::app::windows
