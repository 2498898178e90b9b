#pragma once
// The window classes of the program's own top-level windows.

#include <windows.h>

namespace zeltrak::ui::win32 {

// Registers, once per name, a class with the program's icon, the arrow cursor and the dialog
// background; its procedure is DefWindowProc until a window installs its own.
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name);

}  // namespace zeltrak::ui::win32
