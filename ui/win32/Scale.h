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

// The font a control of the design uses, at `dpi`; the caller deletes it. `pixels` other than
// 0 asks for that size (at 96 dpi) instead of the design's.
HFONT CreateDesignFont(window::Font font, int dpi, int pixels = 0);
// The design's size of the font, in pixels at 96 dpi.
int DesignPixels(window::Font font);

// Outer window size for a client size at `dpi`.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);

}  // namespace zeltrak::ui::win32
