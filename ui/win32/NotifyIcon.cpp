#include "ui/win32/NotifyIcon.h"

// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "ui/win32/WideText.h"

namespace zeltrak::ui::win32 {
namespace {

constexpr UINT kIconId = 1;

// A round badge: grey while nothing is received, green while listening, red while the
// datagrams steer the desktop; drawn, so the three need no resources.
HICON DrawIcon(COLORREF colour) {
  const int size = GetSystemMetrics(SM_CXSMICON) > 0 ? GetSystemMetrics(SM_CXSMICON) : 16;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP colourBitmap = CreateCompatibleBitmap(screen, size, size);
  HBITMAP maskBitmap = CreateBitmap(size, size, 1, 1, nullptr);
  ReleaseDC(nullptr, screen);

  // The mask: white (transparent) around a black disc.
  HGDIOBJ old = SelectObject(dc, maskBitmap);
  PatBlt(dc, 0, 0, size, size, WHITENESS);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, 0, 0, size, size);
  // The colour: the disc on black, with a white Z.
  SelectObject(dc, colourBitmap);
  PatBlt(dc, 0, 0, size, size, BLACKNESS);
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  Ellipse(dc, 0, 0, size, size);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT all{0, 0, size, size};
  DrawTextW(dc, L"Z", 1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteDC(dc);

  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = maskBitmap;
  info.hbmColor = colourBitmap;
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(maskBitmap);
  DeleteObject(colourBitmap);
  return icon;
}

}  // namespace

NotifyIcon::NotifyIcon(HWND owner, UINT callbackMessage)
    : owner_(owner),
      callbackMessage_(callbackMessage),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
  icons_[static_cast<std::size_t>(window::TrayLook::kNotListening)] = DrawIcon(RGB(0x80, 0x80, 0x80));
  icons_[static_cast<std::size_t>(window::TrayLook::kListening)] = DrawIcon(RGB(0x1e, 0x8c, 0x3c));
  icons_[static_cast<std::size_t>(window::TrayLook::kSteering)] = DrawIcon(RGB(0xc8, 0x20, 0x20));
}

NotifyIcon::~NotifyIcon() {
  if (added_) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = owner_;
    data.uID = kIconId;
    Shell_NotifyIconW(NIM_DELETE, &data);
  }
  for (HICON icon : icons_) {
    if (icon != nullptr) DestroyIcon(icon);
  }
}

void NotifyIcon::Fill(NOTIFYICONDATAW& data, const window::TrayState& state) {
  data.cbSize = sizeof(data);
  data.hWnd = owner_;
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = callbackMessage_;
  data.hIcon = icons_[static_cast<std::size_t>(window::LookOf(state))];
  // The tooltip holds 127 characters at most; the first lines say the most.
  const std::wstring tip = Wide(window::TrayToolTip(state));
  const std::size_t length = std::min<std::size_t>(tip.size(), std::size(data.szTip) - 1);
  std::copy_n(tip.begin(), length, data.szTip);
  data.szTip[length] = L'\0';
}

bool NotifyIcon::Add(const window::TrayState& state) {
  NOTIFYICONDATAW data{};
  Fill(data, state);
  added_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  return added_;
}

void NotifyIcon::Show(const window::TrayState& state) {
  if (!added_) return;
  NOTIFYICONDATAW data{};
  Fill(data, state);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

}  // namespace zeltrak::ui::win32
