#include "tools/TraceHost.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "input/windows/Win32Desktop.h"

namespace zeltrak::tools {

std::unique_ptr<input::DesktopInput> OpenLiveDesktop() {
  return input::windows::OpenWin32Desktop();
}

// The trace is the same bytes on every system, line ends included.
void UseBinaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }

bool StandardOutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

}  // namespace zeltrak::tools
