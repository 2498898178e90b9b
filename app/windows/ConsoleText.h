#pragma once
// Where the Windows program's words go: to the standard handle it was given (a console it was
// started from, a file or a pipe), else to the console of the process that started it, else
// into a message box, since a window program started from the desktop has neither.

#include <string>

namespace zeltrak::app::windows {

// Standard output (`isError` false) or standard error; a box only if `boxWhenNoConsole`.
void SayText(const std::string& utf8, bool isError, bool boxWhenNoConsole);

}  // namespace zeltrak::app::windows
