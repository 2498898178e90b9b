#pragma once
// The Senders window on Windows: the senders the user allowed or denied, one line each with
// when it was last seen, in a list box a screen reader reads; the chosen one can be allowed,
// denied or removed. A view of the window model's list, read again when the model says so.

#include <windows.h>

#include <cstdint>
#include <vector>

namespace zeltrak::window {
class WindowModel;
}

namespace zeltrak::ui::win32 {

class SendersWindow {
 public:
  SendersWindow(HINSTANCE instance, window::WindowModel& model);
  ~SendersWindow();
  SendersWindow(const SendersWindow&) = delete;
  SendersWindow& operator=(const SendersWindow&) = delete;

  // Shows it and brings it up (the user asked for it).
  void Show();
  // Reads the model's list again, keeping the chosen sender chosen.
  void Refresh();
  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Place();
  // The chosen sender's address; false when none is chosen.
  bool Chosen(std::uint32_t& address) const;

  window::WindowModel& model_;
  HWND window_ = nullptr;
  HWND list_ = nullptr;
  HWND allow_ = nullptr;
  HWND deny_ = nullptr;
  HWND remove_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  std::vector<std::uint32_t> addresses_;  // by line of the list
};

}  // namespace zeltrak::ui::win32
