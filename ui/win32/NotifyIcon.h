#pragma once
// Zeltrak's icon in the Windows notification area (Shell_NotifyIcon): its look says whether
// Zeltrak listens and whether Cursorcontrol is on, its tooltip the port and the sender last
// seen. Its menu is the main window's (it receives the icon's messages).

#include <windows.h>

#include <array>

#include "window/TrayState.h"

namespace zeltrak::ui::win32 {

class NotifyIcon {
 public:
  // The icon's messages go to `owner` as `callbackMessage`.
  NotifyIcon(HWND owner, UINT callbackMessage);
  ~NotifyIcon();  // removes the icon
  NotifyIcon(const NotifyIcon&) = delete;
  NotifyIcon& operator=(const NotifyIcon&) = delete;

  // Adds the icon; false where the shell has no notification area.
  bool Add(const window::TrayState& state);
  bool Added() const { return added_; }
  void Show(const window::TrayState& state);
  // After Explorer restarted (the "TaskbarCreated" message), the icon is added again.
  UINT TaskbarCreatedMessage() const { return taskbarCreated_; }

 private:
  void Fill(NOTIFYICONDATAW& data, const window::TrayState& state);

  HWND owner_;
  UINT callbackMessage_;
  UINT taskbarCreated_;
  bool added_ = false;
  std::array<HICON, 3> icons_{};  // by window::TrayLook
};

}  // namespace zeltrak::ui::win32
