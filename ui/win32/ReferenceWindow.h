#pragma once
// One of the two reference windows (Special Keycodes, ASCII-Codes): its fixed lines in a
// read-only edit control with a vertical scroll bar, so every line can be reached and copied.
// Closing it hides it; the main window shows it again.

#include <windows.h>

#include "window/Layout.h"

namespace zeltrak::ui::win32 {

class ReferenceWindow {
 public:
  ReferenceWindow(HINSTANCE instance, window::Reference which);
  ~ReferenceWindow();
  ReferenceWindow(const ReferenceWindow&) = delete;
  ReferenceWindow& operator=(const ReferenceWindow&) = delete;

  // Shows it, or brings it to the top; a minimised one stays minimised. `firstShow` places it
  // as designed.
  void Show(bool firstShow);
  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void ApplyDpi(int dpi);

  const window::ReferenceDesign& design_;
  HWND window_ = nullptr;
  HWND text_ = nullptr;
  HFONT font_ = nullptr;
  DWORD style_;
  DWORD exStyle_;
};

}  // namespace zeltrak::ui::win32
