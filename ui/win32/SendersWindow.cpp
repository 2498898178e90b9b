#include "ui/win32/SendersWindow.h"

#include <string>

#include "net/SenderFilter.h"
#include "ui/win32/Scale.h"
#include "ui/win32/WideText.h"
#include "ui/win32/WindowClass.h"
#include "window/ErrorBoxRule.h"
#include "window/SendersLayout.h"
#include "window/WindowModel.h"

namespace zeltrak::ui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"ZeltrakSenders";
constexpr int kListId = 1;
constexpr int kAllowId = 2;
constexpr int kDenyId = 3;
constexpr int kRemoveId = 4;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

std::string LineOf(const window::KnownSender& sender) {
  return net::IPv4Text(sender.address) + "    " +
         std::string(sender.decision == window::SenderDecision::kAllowed ? window::kAllowedText
                                                                         : window::kDeniedText) +
         "    last seen " + window::LastSeenText(sender.lastSeen);
}

HWND Button(HWND parent, HINSTANCE instance, std::string_view text, int id) {
  const std::wstring wide = Wide(text);
  return CreateWindowExW(0, L"BUTTON", wide.c_str(),
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

}  // namespace

SendersWindow::SendersWindow(HINSTANCE instance, window::WindowModel& model) : model_(model) {
  RegisterWindowClass(instance, kClassName);
  const std::wstring title = Wide(window::kSendersTitle);
  window_ = CreateWindowExW(0, kClassName, title.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0,
                            0, nullptr, nullptr, instance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
                              LBS_NOINTEGRALHEIGHT,
                          0, 0, 0, 0, window_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
  allow_ = Button(window_, instance, window::kAllowText, kAllowId);
  deny_ = Button(window_, instance, window::kDenyText, kDenyId);
  remove_ = Button(window_, instance, window::kRemoveText, kRemoveId);
  dpi_ = DpiOf(window_);
  font_ = CreateDesignFont(window::Font::kWindow, dpi_);
  for (HWND control : {list_, allow_, deny_, remove_}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  const SIZE outer =
      OuterSize(window::kSendersClientWidth, window::kSendersClientHeight, kStyle, 0, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Refresh();
}

SendersWindow::~SendersWindow() {
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (font_ != nullptr) DeleteObject(font_);
}

void SendersWindow::Show() {
  Refresh();
  ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window_);
}

void SendersWindow::Place() {
  RECT client{};
  GetClientRect(window_, &client);
  const int margin = win32::Scaled(8, dpi_);
  const int buttonWidth = win32::Scaled(75, dpi_);
  const int buttonHeight = win32::Scaled(23, dpi_);
  const int buttonTop = client.bottom - margin - buttonHeight;
  SetWindowPos(list_, nullptr, margin, margin, client.right - 2 * margin,
               buttonTop - 2 * margin, SWP_NOZORDER | SWP_NOACTIVATE);
  int left = margin;
  for (HWND button : {allow_, deny_, remove_}) {
    SetWindowPos(button, nullptr, left, buttonTop, buttonWidth, buttonHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    left += buttonWidth + margin;
  }
}

bool SendersWindow::Chosen(std::uint32_t& address) const {
  const LRESULT line = SendMessageW(list_, LB_GETCURSEL, 0, 0);
  if (line == LB_ERR || static_cast<std::size_t>(line) >= addresses_.size()) return false;
  address = addresses_[static_cast<std::size_t>(line)];
  return true;
}

void SendersWindow::Refresh() {
  std::uint32_t keep = 0;
  const bool kept = Chosen(keep);
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  addresses_.clear();
  for (const window::KnownSender& sender : model_.KnownSenders()) {
    const std::wstring line = Wide(LineOf(sender));
    const LRESULT at = SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    addresses_.push_back(sender.address);
    if (kept && sender.address == keep) SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
}

LRESULT CALLBACK SendersWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  auto* self = reinterpret_cast<SendersWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT SendersWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Place();
      return 0;
    case WM_CLOSE:
      // Kept for the next show, as the reference windows are.
      ShowWindow(window_, SW_HIDE);
      return 0;
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) break;
      const int id = LOWORD(wParam);
      std::uint32_t address = 0;
      if ((id != kAllowId && id != kDenyId && id != kRemoveId) || !Chosen(address)) return 0;
      window::RunGuarded(
          [&] {
            if (id == kRemoveId) {
              model_.SenderForgotten(address);
            } else {
              model_.SenderDecided(address, id == kAllowId ? window::SenderDecision::kAllowed
                                                           : window::SenderDecision::kDenied);
            }
          },
          [this](const std::string& text) {
            const std::wstring wide = Wide(text);
            MessageBoxW(window_, wide.c_str(), L"zeltrak", MB_OK | MB_ICONSTOP);
          });
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace zeltrak::ui::win32
