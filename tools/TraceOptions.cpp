#include "tools/TraceOptions.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "input/ConvertInteger.h"
#include "input/CursorCommand.h"

namespace zeltrak::tools {
namespace {

// A whole number in [low, high], written the way Set Port accepts it.
std::optional<std::int32_t> NumberIn(std::string_view text, std::int32_t low, std::int32_t high) {
  const input::ConvertedInteger number = input::ConvertInteger(text);
  if (number.errorPosition != 0 || number.value < low || number.value > high) return std::nullopt;
  return number.value;
}

bool ParseScreen(std::string_view text, TraceOptions& options) {
  const std::size_t by = text.find('x');
  if (by == std::string_view::npos) return false;
  const auto width = NumberIn(text.substr(0, by), 1, 1 << 20);
  const auto height = NumberIn(text.substr(by + 1), 1, 1 << 20);
  if (!width || !height) return false;
  options.screenWidth = *width;
  options.screenHeight = *height;
  return true;
}

bool ParseFrom(std::string_view text, TraceOptions& options) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view address = text.substr(0, colon);
  if (!net::ParseIPv4(address)) return false;
  const auto port = NumberIn(text.substr(colon + 1), 0, 65535);
  if (!port) return false;
  options.fromAddress = address;
  options.fromPort = *port;
  return true;
}

}  // namespace

int SourceIndexOf(const std::string& text) {
  if (text == "none") return -1;
  const auto* found = std::find(input::kSourceNames.begin(), input::kSourceNames.end(), text);
  if (found == input::kSourceNames.end()) return -2;
  return static_cast<int>(found - input::kSourceNames.begin());
}

ParsedOptions ParseTraceOptions(const std::vector<std::string>& arguments) {
  ParsedOptions result;
  TraceOptions& options = result.options;
  auto fail = [&result](std::string message) {
    result.ok = false;
    result.error = std::move(message);
    return result;
  };

  bool onlyFiles = false;
  std::string listenOnly;  // the last option given that only applies while listening
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    if (onlyFiles || argument.empty() || argument[0] != '-' || argument == "-") {
      options.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyFiles = true;
      continue;
    }

    // Options with a value take it as --name=value or as the next argument.
    std::string value;
    bool valueInline = false;
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument.resize(equals);
      valueInline = true;
    }
    const bool takesValue = argument == "--port" || argument == "--from" || argument == "--bind" ||
                            argument == "--allow" || argument == "--screen" || argument == "--x" ||
                            argument == "--y" || argument == "--left" ||
                            argument == "--mappings";
    if (takesValue && !valueInline) {
      if (i + 1 == arguments.size()) return fail(argument + " needs a value");
      value = arguments[++i];
    } else if (!takesValue && valueInline) {
      return fail(argument + " takes no value");
    }

    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--raw") {
      options.raw = true;
    } else if (argument == "--actions") {
      options.actions = true;
    } else if (argument == "--live") {
      options.live = true;
    } else if (argument == "--port") {
      const auto port = NumberIn(value, 0, 65535);
      if (!port) return fail("bad port '" + value + "' (0 to 65535)");
      options.port = *port;
      options.portGiven = true;
      listenOnly = argument;
    } else if (argument == "--bind") {
      const auto address = net::ParseIPv4(value);
      if (!address) return fail("bad address '" + value + "' for --bind (an IPv4 address)");
      // 0.0.0.0 is every local address, as without the option.
      options.bindAddress = *address == 0 ? std::string() : net::IPv4Text(*address);
      listenOnly = argument;
    } else if (argument == "--allow") {
      const auto range = net::ParseAddressRange(value);
      if (!range) {
        return fail("bad sender '" + value +
                    "' for --allow (an IPv4 address, ADDR/BITS with BITS 0 to 32, or any)");
      }
      options.allow.push_back(*range);
      listenOnly = argument;
    } else if (argument == "--from") {
      if (!ParseFrom(value, options)) return fail("bad sender '" + value + "' (ADDR:PORT)");
      options.fromGiven = true;
    } else if (argument == "--screen") {
      if (!ParseScreen(value, options)) return fail("bad screen size '" + value + "' (WxH)");
      options.screenGiven = true;
    } else if (argument == "--mappings") {
      if (value.empty()) return fail("--mappings needs a file");
      options.mappingsFile = value;
    } else if (argument == "--x" || argument == "--y" || argument == "--left") {
      const int index = SourceIndexOf(value);
      if (index < -1) {
        return fail("bad source '" + value + "' (\"Float 1\" to \"Float 5\", \"Int 1\" to " +
                    "\"Int 5\" or none)");
      }
      (argument == "--x"   ? options.sourceX
       : argument == "--y" ? options.sourceY
                           : options.sourceLeft) = index;
    } else {
      return fail("unknown option '" + argument + "'");
    }
  }

  if (options.help || options.version) {
    result.ok = true;
    return result;
  }
  if (!listenOnly.empty() && !options.files.empty()) {
    return fail(listenOnly + " applies while listening; files are read");
  }
  if (options.fromGiven && options.files.empty()) return fail("--from needs files to read");
  if (options.live && !options.actions) return fail("--live needs --actions");
  if (!options.mappingsFile.empty() && !options.actions) return fail("--mappings needs --actions");
  if (options.live && options.screenGiven) {
    return fail("--screen applies without --live; live, the desktop's own size counts");
  }
  result.ok = true;
  return result;
}

std::string TraceUsage() {
  return R"(Usage: zeltrak-trace [OPTIONS] [--port N]
       zeltrak-trace [OPTIONS] [--from ADDR:PORT] FILE...

Writes the trace of every OSC datagram, one line per field, as the monitor log shows it.
Without files it listens on UDP port N (default 7000) on all local IPv4 addresses, or on the
one given with --bind, until interrupted. With files, each file holds one datagram's bytes;
they are walked in order as if sent from ADDR:PORT (default 127.0.0.1:0), and argument slots
carry over from one to the next.

Options:
  --port N          UDP port to listen on (0 lets the system choose; the port is told on
                    standard error once listening)
  --bind ADDR       listen on this one local IPv4 address only (e.g. 127.0.0.1)
  --allow ADDR[/BITS]
                    trace datagrams only from this sender or network (e.g. 192.168.1.0/24);
                    repeatable; others are dropped, each refused address named once on
                    standard error; any: every sender. With --live and no --allow only
                    senders on this machine (127.0.0.0/8) act; others are only traced.
                    Sender addresses can be forged: no authentication
  --from ADDR:PORT  sender shown for datagrams read from files
  --raw             write the lines' bytes unchanged (strings as they came, the rest
                    Windows-1252) instead of UTF-8
  --actions         after each message's lines, the desktop calls it would make with
                    Cursorcontrol ticked; nothing on the real desktop moves
  --live            with --actions, make those calls on this desktop too: the cursor moves,
                    buttons and keys are pressed (in the Windows build only)
  --screen WxH      screen size for --actions (default 1920x1080); the cursor starts at 0,0
  --x SOURCE        X source for --actions (default "Float 1")
  --y SOURCE        Y source for --actions (default "Float 2")
  --left SOURCE     left-button source for --actions (default "Int 1")
                    SOURCE is "Float 1" to "Float 5", "Int 1" to "Int 5" or none
  --mappings FILE   with --actions, the calls of this mapping file's mappings too, after
                    the commands' (a controller's own addresses; see the README)
  --help            show this text
  --version         show the version

Exit status: 0 when done or interrupted (SIGINT, SIGTERM), 1 when a file cannot be read or
the port cannot be bound, 2 on a bad command line, a mapping file that cannot be read or is
invalid, or --live in a build without a desktop.
)";
}

}  // namespace zeltrak::tools
