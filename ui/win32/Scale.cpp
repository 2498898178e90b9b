#include "ui/win32/Scale.h"

namespace zeltrak::ui::win32 {
namespace {

// Looked up at run time: older systems lack them, and the program must start there too.
template <typename Function>
Function User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

int DpiOf(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpi = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  const UINT dpi = getDpi != nullptr && window != nullptr ? getDpi(window) : 0;
  return dpi != 0 ? static_cast<int>(dpi) : kDesignDpi;
}

int DesignPixels(window::Font font) {
  switch (font) {
    case window::Font::kArial13:
      return 13;
    case window::Font::kSmall9:
      return 9;
    case window::Font::kWindow:
    case window::Font::kLog:
      break;
  }
  return 11;
}

HFONT CreateDesignFont(window::Font font, int dpi, int pixels) {
  const wchar_t* face = L"MS Sans Serif";
  if (pixels == 0) pixels = DesignPixels(font);
  switch (font) {
    case window::Font::kWindow:
      break;
    case window::Font::kArial13:
      face = L"Arial";
      break;
    case window::Font::kSmall9:
      face = L"Small Fonts";
      break;
    case window::Font::kLog:
      face = L"Arial";
      break;
  }
  const auto create = [&](const wchar_t* name) {
    // A negative height asks for the character height, as a pixel size does.
    return CreateFontW(-Scaled(pixels, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, name);
  };
  // Where a face is missing (Wine brings none of its own and maps names loosely), the font
  // mapper would take any face; Arial, or its metric twin, keeps the look and the size.
  for (const wchar_t* candidate : {face, L"Arial", L"Liberation Sans"}) {
    HFONT created = create(candidate);
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, created);
    wchar_t got[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, got);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (lstrcmpiW(got, candidate) == 0) return created;
    DeleteObject(created);
  }
  return create(face);
}

SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi) {
  using AdjustFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustFunction>("AdjustWindowRectExForDpi");
  RECT rect{0, 0, Scaled(clientWidth, dpi), Scaled(clientHeight, dpi)};
  if (adjustForDpi != nullptr) {
    adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  }
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace zeltrak::ui::win32
