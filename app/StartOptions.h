#pragma once
// The command line of zeltrak. Every option is opt-in: without one the program starts as it
// always has (port 7000 on all local addresses, every sender handled, "Cursorcontrol" unticked,
// "OSCMonitor" ticked).

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "input/BackendChoice.h"
#include "net/SenderFilter.h"

namespace zeltrak::app {

struct StartOptions {
  int port = 7000;
  bool portGiven = false;  // --port given: it wins over the remembered port
  std::string bindAddress;               // empty: all local addresses
  std::vector<net::AddressRange> allow;  // empty: every sender
  bool cursorControl = false;
  bool monitor = true;
  bool resetSettings = false;  // forget the remembered settings first
  std::optional<input::BackendKind> backend;  // nothing: chosen from the session
  int screen = 0;  // the monitor the cursor commands map onto, from 1; 0: the whole desktop
};

struct ParsedStart {
  enum class Action { kRun, kHelp, kVersion, kBadCommandLine };
  Action action = Action::kRun;
  StartOptions options;
  QString error;  // what was wrong, for kBadCommandLine
};

// Parses the arguments, the program name first. The first pass runs before the application
// object exists and must let Qt's own options (-platform, -display ...) through: `lenient`
// ignores unknown options and stray arguments there, and only help, version and bad values of
// known options end the start early. The second pass, over what Qt left, is strict.
ParsedStart ParseStartOptions(const QStringList& arguments, bool lenient);

QString StartUsage();

// Prints help, version or the error with the usage; returns the exit status (0, or 2 for a
// bad command line).
int ReportParsedStart(const ParsedStart& parsed);

}  // namespace zeltrak::app
