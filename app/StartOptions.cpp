/*
 * Turns the command line into start options, or into the text and exit status that answer it. The
 * arguments are first read from left to right and their values filed under the matching row of
 * kOptions; only then are the rows walked in table order and each value handed to its row's
 * function. The first error found ends the parse and becomes the reply's message. A mapping file
 * named on the line is read last, once every option has been accepted.
 */
#include "app/StartOptions.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "input/ConvertInteger.h"
#include "window/MappingFile.h"

namespace zeltrak::app {
namespace {

using Action = ParsedStart::Action;

// Takes the option's name without dashes: "port" with "70000" gives "bad value '70000' for --port
// (a port from 0 to 65535)".
std::string BadValue(std::string_view option, const std::string& value, std::string_view wanted) {
  return "bad value '" + value + "' for --" + std::string(option) + " (" + std::string(wanted) +
         ")";
}

// Each takes one value of its option (empty for a switch) and returns what was wrong, or
// nothing.
using Apply = std::optional<std::string> (*)(const std::string& value, StartOptions& options);

std::optional<std::string> ApplyPort(const std::string& value, StartOptions& options) {
  // Written as Set Port accepts it (decimal, $hex, 0xhex); 0 lets the system choose, as there.
  const input::ConvertedInteger number = input::ConvertInteger(value);
  // The range has to be tested as well as the error position: 70000 is a well-formed number and
  // still no port.
  if (number.errorPosition != 0 || number.value < 0 || number.value > 65535) {
    return BadValue("port", value, "a port from 0 to 65535");
  }
  options.port = number.value;
  // Kept apart from the number, so that giving the default port still differs from giving none.
  options.portGiven = true;
  return std::nullopt;
}

std::optional<std::string> ApplyBind(const std::string& value, StartOptions& options) {
  const auto address = net::ParseIPv4(value);
  if (!address) return BadValue("bind", value, "an IPv4 address");
  // 0.0.0.0 is every local address, as without the option.
  options.bindAddress = *address != 0 ? net::IPv4Text(*address) : std::string();
  return std::nullopt;
}

std::optional<std::string> ApplyAllow(const std::string& value, StartOptions& options) {
  const auto range = net::ParseAddressRange(value);
  if (!range) {
    return BadValue("allow", value, "an IPv4 address, ADDR/BITS with BITS 0 to 32, or any");
  }
  options.allow.push_back(*range);
  return std::nullopt;
}

std::optional<std::string> ApplyBackend(const std::string& value, StartOptions& options) {
  options.backend = input::ParseBackendName(value);
  if (!options.backend) return BadValue("backend", value, "x11, wayland, portal or uinput");
  return std::nullopt;
}

// Accepts "all", stored as 0, or a monitor number. A typed 0 is refused, and leading zeros pass,
// so "007" is monitor 7.
std::optional<std::string> ApplyScreen(const std::string& value, StartOptions& options) {
  constexpr int kMostScreens = 64;
  int screen = 0;
  bool number = !value.empty();
  for (const char c : value) {
    // Testing the number so far before each further digit keeps it from overflowing, however long
    // the text: "9999" reaches 99 and stops at the third digit. "65" gets through the loop and is
    // refused by the range test below.
    if (c < '0' || c > '9' || screen > kMostScreens) {
      number = false;
      break;
    }
    screen = screen * 10 + (c - '0');
  }
  // The letters of "all" have ended the loop with number false, so this test must not depend on
  // it.
  if (value == "all") {
    options.screen = 0;
  } else if (number && screen >= 1 && screen <= kMostScreens) {
    options.screen = screen;
  } else {
    return BadValue("screen", value, "all, or a monitor from 1 to 64");
  }
  return std::nullopt;
}

std::optional<std::string> ApplyCursorControl(const std::string&, StartOptions& options) {
  options.cursorControl = true;
  return std::nullopt;
}

std::optional<std::string> ApplyNoMonitor(const std::string&, StartOptions& options) {
  // ModelOptions reads a false here as the sign that the option was given.
  options.monitor = false;
  return std::nullopt;
}

std::optional<std::string> ApplyNoAnnounce(const std::string&, StartOptions& options) {
  options.announce = false;
  return std::nullopt;
}

std::optional<std::string> ApplyResetSettings(const std::string&, StartOptions& options) {
  options.resetSettings = true;
  return std::nullopt;
}

std::optional<std::string> ApplyMappings(const std::string& value, StartOptions& options) {
  // An empty mappingsFile stands for "not given" both in ParseStartOptions and in ModelOptions, so
  // "--mappings=" has to be refused instead of stored.
  if (value.empty()) return BadValue("mappings", value, "a mapping file");
  options.mappingsFile = value;
  return std::nullopt;
}

// One row of the option table. A kRun row needs an apply function, because the parser calls it
// without a test; the help and version rows can leave it null, since the parse returns before
// their values would be applied.
struct Option {
  std::string_view name;
  std::string_view alias;  // a second name, e.g. "h"
  bool takesValue;
  Action action;  // kHelp and kVersion end the start; kRun options apply
  Apply apply;
};

// Applied in this order after the whole line was read, so help and version win over the rest.
constexpr Option kOptions[] = {
    {"help", "h", false, Action::kHelp, nullptr},
    {"version", "", false, Action::kVersion, nullptr},
    {"port", "", true, Action::kRun, ApplyPort},
    {"bind", "", true, Action::kRun, ApplyBind},
    {"allow", "", true, Action::kRun, ApplyAllow},
    {"backend", "", true, Action::kRun, ApplyBackend},
    {"screen", "", true, Action::kRun, ApplyScreen},
    {"cursor-control", "", false, Action::kRun, ApplyCursorControl},
    {"no-monitor", "", false, Action::kRun, ApplyNoMonitor},
    {"reset-settings", "", false, Action::kRun, ApplyResetSettings},
    {"no-announce", "", false, Action::kRun, ApplyNoAnnounce},
    {"mappings", "", true, Action::kRun, ApplyMappings},
};

// The options Qt's application object and its platform plugins take out of the command line,
// with or without a value after them.
constexpr std::string_view kToolkitOptionsWithValue[] = {"platform",        "platformpluginpath",
                                                         "platformtheme",   "plugin",
                                                         "qwindowgeometry", "geometry",
                                                         "qwindowtitle",    "title",
                                                         "qwindowicon",     "icon",
                                                         "display",         "name",
                                                         "session",         "style",
                                                         "stylesheet",      "qmljsdebugger"};
// None of these takes the argument after it. Moved to the list above, a name would make the parser
// skip whatever follows it.
constexpr std::string_view kToolkitSwitches[] = {"reverse", "sync",        "nograb",
                                                 "dograb",  "widgetcount", "testability"};

template <typename Range>
bool Holds(const Range& names, std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

// Expects the program's name in arguments[0] and skips it. Since values are applied by table row,
// a line with both a bad --bind and a bad --port reports the port, whichever was typed first.
// Unless pass lets the toolkit's options through, they are unknown options like any other.
ParsedStart ParseStartOptions(const std::vector<std::string>& arguments, Pass pass) {
  ParsedStart result;
  // Hands back a copy of the result, in which options applied before the error remain; the action
  // tells that they are not to be used.
  const auto fail = [&result](std::string message) {
    result.action = Action::kBadCommandLine;
    result.error = std::move(message);
    return result;
  };

  // Every value given, per option of the table (an empty one for a switch), in order.
  std::vector<std::vector<std::string>> given(std::size(kOptions));
  // Only the first stray argument is kept, and it is reported after the loop so that help and
  // version can still win over it.
  std::optional<std::string> stray;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" count as stray, as does whatever follows "--".
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      if (!stray) stray = argument;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // "-port" is "--port", and "-platform" one word, as Qt reads it.
    const std::size_t equals = argument.find('=');
    // Without a '=' equals is npos, and substr then takes the whole argument.
    const std::string typed = argument.substr(0, equals);
    // Cuts off one dash or two: "--port=7001" and "-port" both give "port". The view points into
    // typed, which must therefore outlive it. For "-=x" typed is just "-", typed[1] is the
    // terminating null, and the name comes out empty.
    const std::string_view name = std::string_view(typed).substr(typed[1] == '-' ? 2 : 1);
    const bool valueAttached = equals != std::string::npos;

    const auto option =
        std::find_if(std::begin(kOptions), std::end(kOptions), [name](const Option& o) {
          // Without the test for an empty alias, the empty name of "-=x" would match the first row
          // that has no second name, which is version.
          return o.name == name || (!o.alias.empty() && o.alias == name);
        });
    if (option == std::end(kOptions)) {
      if (pass == Pass::kLetToolkitOptionsThrough) {
        if (Holds(kToolkitOptionsWithValue, name)) {
          // Steps over the value too, so that "-platform xcb" does not leave "xcb" behind as a
          // stray argument. If nothing follows, the extra step merely ends the loop.
          if (!valueAttached) ++i;
          continue;
        }
        if (Holds(kToolkitSwitches, name)) continue;
      }
      return fail("unknown option '" + typed + "'");
    }
    std::string value;
    if (option->takesValue) {
      if (valueAttached) {
        // The value starts after the first '=', so it may contain further ones, and it may be
        // empty; judging that is left to the row's function.
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like: in "--port --help" the text "--help"
        // becomes the port's value, and no help is shown.
        value = arguments[++i];
      } else {
        return fail("Missing value after '" + typed + "'.");
      }
    } else if (valueAttached) {
      return fail("Unexpected value after '" + typed + "'.");
    }
    // The row's position in kOptions is the index into given, which the loops below rely on. A
    // switch is filed as one empty value, so a non-empty list means that the option was typed.
    given[static_cast<std::size_t>(option - std::begin(kOptions))].push_back(std::move(value));
  }

  // Runs before any value is checked: "--port x --help" shows the help. An unknown option or a
  // missing value has already returned from the loop above, so those win even over help. With both
  // help and version typed, the earlier row, help, is answered.
  for (std::size_t o = 0; o < std::size(kOptions); ++o) {
    if (kOptions[o].action != Action::kRun && !given[o].empty()) {
      result.action = kOptions[o].action;
      return result;
    }
  }
  if (stray) return fail("unexpected argument '" + *stray + "'");
  // Repeats are applied in the order typed: --allow gathers them, while "--port 1 --port 2" leaves
  // 2. An earlier value is still checked, so "--port x --port 2" fails.
  for (std::size_t o = 0; o < std::size(kOptions); ++o) {
    for (const std::string& value : given[o]) {
      if (auto error = kOptions[o].apply(value, result.options)) return fail(std::move(*error));
    }
  }
  // The file is read now, so a start with a file it cannot use ends before any window.
  if (!result.options.mappingsFile.empty()) {
    // Serves only as a check: the content is dropped here, and the options carry just the path
    // onward.
    const window::MappingFileRead read = window::ReadMappingFile(result.options.mappingsFile);
    if (!read.content) {
      // Tells ReplyToStart to leave out the usage text.
      result.fileError = true;
      return fail(window::MappingFileErrorText(read.error, locale::Language::kEnglish));
    }
  }
  return result;
}

// One raw string, printed with its line breaks and columns as they stand. The names, ranges and
// defaults in it are not drawn from kOptions, so a change there has to be repeated here by hand.
std::string StartUsage() {
  return R"(Usage: zeltrak [OPTIONS]

Turns OSC messages arriving over UDP into cursor moves, clicks and key presses on this desktop.
Without options it listens on UDP port 7000 on every local IPv4 address and handles every
sender; anyone who can reach that port can steer this desktop.

Options:
  --port N             listen on UDP port N (0 to 65535; 0: the system chooses) instead of 7000
  --bind ADDR          listen on this one local IPv4 address only, e.g. 127.0.0.1 for senders
                       on this machine; Set Port keeps it
  --allow ADDR[/BITS]  handle datagrams only from this sender or network (e.g. 192.168.1.0/24);
                       repeatable; others are dropped unread, without a question, and each
                       refused address is named once on standard error and in the log.
                       Without it, senders on this machine act and each other sender is
                       asked about once in the window. --allow any trusts every sender.
                       Sender addresses can be forged: this narrows exposure on a trusted
                       network and is no authentication
  --backend NAME       steer the desktop through x11 (XTest), wayland (wlroots virtual
                       pointer and keyboard), portal (the RemoteDesktop portal of GNOME
                       and KDE Plasma) or uinput (/dev/uinput) instead of the one chosen
                       from the session; one line on standard error names the one in use
  --screen N           map the cursor commands onto monitor N alone (1, 2 ...: the monitors
                       numbered left to right, then top to bottom); the screen line shows
                       its size. --screen all, the default, maps them onto the desktop
  --cursor-control     start with "Cursorcontrol" ticked
  --no-monitor         start with "OSCMonitor" unticked
  --reset-settings     forget the settings remembered from earlier runs (port, OSCMonitor,
                       the three sources, the window's place) before starting
  --no-announce        do not announce Zeltrak on the local network; without it, it is
                       announced by DNS-SD (Zeroconf) as an _osc._udp service named
                       "Zeltrak on <host name>" on the port it listens on, so controllers
                       find it, unless it listens on a loopback address only; with
                       --bind, only on the network interface of the bound address
  --mappings FILE      use this mapping file for the run instead of the one remembered in
                       the settings folder; changes made in the Mappings window are saved
                       there. A file that cannot be read or is invalid ends the start
  --help               show this text
  --version            show the version

Exit status: 0 when the window was closed, 1 when no display could be reached, 2 on a bad
command line.
)";
}

// A reply holds the text, whether it goes to standard error, and the exit status. Help and version
// are output the user asked for, so they go to standard output with 0; a bad command line goes to
// standard error with 2.
StartReply ReplyToStart(const ParsedStart& parsed) {
  switch (parsed.action) {
    case Action::kHelp:
      return {StartUsage(), false, 0};
    case Action::kVersion:
      return {std::string("zeltrak ") + ZELTRAK_VERSION + "\n", false, 0};
    case Action::kBadCommandLine:
      // The command line itself was well formed, so the usage text would only bury the message
      // about the file.
      if (parsed.fileError) return {"zeltrak: " + parsed.error + "\n", true, 2};
      return {"zeltrak: " + parsed.error + "\n\n" + StartUsage(), true, 2};
    case Action::kRun:
      break;
  }
  return {};
}

// Prints the reply and returns the exit status; ending the process is left to the caller.
int ReportParsedStart(const ParsedStart& parsed) {
  const StartReply reply = ReplyToStart(parsed);
  std::fputs(reply.text.c_str(), reply.isError ? stderr : stdout);
  return reply.exitStatus;
}

}  // namespace zeltrak::app
