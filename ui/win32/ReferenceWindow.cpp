#include "ui/win32/ReferenceWindow.h"

#include <string>

#include "ui/win32/Scale.h"
#include "ui/win32/WideText.h"
#include "ui/win32/WindowClass.h"
#include "window/ReferenceLists.h"

namespace zeltrak::ui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"ZeltrakReference";

std::wstring JoinedLines(window::Reference which) {
  std::string text;
  for (const std::string& line : window::ReferenceLines(which)) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return WideLines(text);
}

}  // namespace

ReferenceWindow::ReferenceWindow(HINSTANCE instance, window::Reference which)
    : design_(window::DesignOf(which)),
      style_(design_.toolWindow ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW),
      exStyle_(design_.toolWindow ? WS_EX_TOOLWINDOW : 0) {
  RegisterWindowClass(instance, kClassName);
  const std::wstring title = Wide(design_.title);
  window_ = CreateWindowExW(exStyle_, kClassName, title.c_str(), style_, CW_USEDEFAULT,
                            CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
  // Read-only, but the caret moves and text can be selected and copied.
  text_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", JoinedLines(which).c_str(),
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                              ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL,
                          0, 0, 0, 0, window_, nullptr, instance, nullptr);
  ApplyDpi(DpiOf(window_));
}

ReferenceWindow::~ReferenceWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

void ReferenceWindow::ApplyDpi(int dpi) {
  HFONT font = CreateDesignFont(window::Font::kWindow, dpi);
  SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;
  const SIZE outer = OuterSize(design_.clientWidth, design_.clientHeight, style_, exStyle_, dpi);
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ReferenceWindow::Show(bool firstShow) {
  if (firstShow) {
    RECT outer{};
    GetWindowRect(window_, &outer);
    int left = design_.left;
    int top = design_.top;
    if (design_.centred) {
      left = window::CentredOffset(GetSystemMetrics(SM_CXSCREEN), outer.right - outer.left);
      top = window::CentredOffset(GetSystemMetrics(SM_CYSCREEN), outer.bottom - outer.top);
    }
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!IsIconic(window_)) ShowWindow(window_, SW_SHOW);
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window_);
}

LRESULT CALLBACK ReferenceWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  auto* self = reinterpret_cast<ReferenceWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT ReferenceWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      ShowWindow(window_, SW_HIDE);
      return 0;
    case WM_SIZE:
      MoveWindow(text_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_CTLCOLORSTATIC:  // a read-only edit asks so; its page stays white
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_DPICHANGED:
      ApplyDpi(HIWORD(wParam));
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace zeltrak::ui::win32
