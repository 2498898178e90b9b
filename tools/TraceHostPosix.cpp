#include <unistd.h>

#include "tools/TraceHost.h"

namespace zeltrak::tools {

// Acting on this desktop is the window program's, with its choice of backend.
std::unique_ptr<input::DesktopInput> OpenLiveDesktop() { return nullptr; }

// POSIX streams write bytes as they are.
void UseBinaryStandardOutput() {}

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace zeltrak::tools
