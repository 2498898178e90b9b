#pragma once
// The window is designed at 96 dots per inch; the view scales every length for the monitor it
// is on, since a per-monitor aware window is not scaled by the system (and Wine scales none).

#include <windows.h>

#include "window/Layout.h"

namespace zeltrak::ui::win32 {

inline constexpr int kDesignDpi = 96;

// The window's DPI where the system can say, else the design's.
int DpiOf(HWND window);

inline int Scaled(int length, int dpi) { return MulDiv(length, dpi, kDesignDpi); }

// The font a control of the design uses, at `dpi`; the caller deletes it.
HFONT CreateDesignFont(window::Font font, int dpi);

// Outer window size for a client size at `dpi`.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);

}  // namespace zeltrak::ui::win32
