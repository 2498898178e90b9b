#pragma once
// The command line of zeltrak, the same on every desktop. Every option is opt-in: without one
// the program starts as it always has (port 7000 on all local addresses, every sender handled,
// "Cursorcontrol" unticked, "OSCMonitor" ticked).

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
  bool announce = true;  // by DNS-SD, unless --no-announce (and never on a loopback address)
  std::optional<input::BackendKind> backend;  // nothing: chosen from the session
  int screen = 0;  // the monitor the cursor commands map onto, from 1; 0: the whole desktop
  // --mappings FILE: the mapping file for this run (edits saved there); empty for the one
  // remembered in the settings folder. It was read and found valid.
  std::string mappingsFile;
};

struct ParsedStart {
  enum class Action { kRun, kHelp, kVersion, kBadCommandLine };
  Action action = Action::kRun;
  StartOptions options;
  std::string error;  // what was wrong, for kBadCommandLine
  // The error is a file's (--mappings), not the command line's: no usage after it.
  bool fileError = false;
};

// How the arguments are read. The Linux program reads them first with kLetToolkitOptionsThrough,
// before the display is opened, so that a bad command line never needs one: Qt's own options
// (-platform, -display ...) and their values pass, anything else unknown is an error. What Qt
// leaves is read again kStrict.
enum class Pass { kStrict, kLetToolkitOptionsThrough };

// Parses the arguments, the program name first.
ParsedStart ParseStartOptions(const std::vector<std::string>& arguments, Pass pass);

std::string StartUsage();

// What a start that ends early says: the text, whether it is an error (standard error, or an
// error box), and the exit status (0, or 2 for a bad command line). Nothing for kRun.
struct StartReply {
  std::string text;
  bool isError = false;
  int exitStatus = 0;
};
StartReply ReplyToStart(const ParsedStart& parsed);

// Prints the reply to standard output or standard error; returns its exit status.
int ReportParsedStart(const ParsedStart& parsed);

}  // namespace zeltrak::app
