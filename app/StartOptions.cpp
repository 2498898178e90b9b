#include "app/StartOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cstdio>

#include "input/ConvertInteger.h"

namespace zeltrak::app {
namespace {

struct Declared {
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
  QCommandLineOption version{QStringLiteral("version")};
  QCommandLineOption port{QStringLiteral("port"), QString(), QStringLiteral("N")};
  QCommandLineOption cursorControl{QStringLiteral("cursor-control")};
  QCommandLineOption noMonitor{QStringLiteral("no-monitor")};
  QCommandLineOption resetSettings{QStringLiteral("reset-settings")};
  QCommandLineOption bind{QStringLiteral("bind"), QString(), QStringLiteral("ADDR")};
  QCommandLineOption allow{QStringLiteral("allow"), QString(), QStringLiteral("ADDR[/BITS]")};
  QCommandLineOption backend{QStringLiteral("backend"), QString(), QStringLiteral("NAME")};
  QCommandLineOption screen{QStringLiteral("screen"), QString(), QStringLiteral("N")};
};

// More monitors than any desktop has.
constexpr int kMostScreens = 64;

QString BadValue(const QString& option, const QString& value, const char* wanted) {
  return QStringLiteral("bad value '%1' for --%2 (%3)").arg(value, option, QLatin1String(wanted));
}

// An option name as it stands on the command line, with its dashes.
QString AsTyped(const QStringList& arguments, const QString& name) {
  for (const QString& argument : arguments) {
    for (const QString& dashes : {QStringLiteral("--"), QStringLiteral("-")}) {
      const QString option = dashes + name;
      if (argument == option || argument.startsWith(option + QLatin1Char('='))) return option;
    }
  }
  return name;
}

}  // namespace

ParsedStart ParseStartOptions(const QStringList& arguments, bool lenient) {
  ParsedStart result;
  const auto fail = [&result](QString message) {
    result.action = ParsedStart::Action::kBadCommandLine;
    result.error = std::move(message);
    return result;
  };

  Declared declared;
  QCommandLineParser parser;
  // "-platform" is one word, as Qt reads it, not the letters p, l, a ...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOptions({declared.help, declared.version, declared.port, declared.cursorControl,
                     declared.noMonitor, declared.resetSettings, declared.bind, declared.allow,
                     declared.backend, declared.screen});
  const bool parsed = parser.parse(arguments);
  // Only unknown options (Qt's own, maybe) leave the error text starting so.
  const bool onlyUnknown = parser.errorText().startsWith(QLatin1String("Unknown option"));
  if (!parsed && !(lenient && onlyUnknown)) {
    if (!onlyUnknown) return fail(parser.errorText());
    return fail(QStringLiteral("unknown option '%1'")
                    .arg(AsTyped(arguments, parser.unknownOptionNames()[0])));
  }
  if (parser.isSet(declared.help)) {
    result.action = ParsedStart::Action::kHelp;
    return result;
  }
  if (parser.isSet(declared.version)) {
    result.action = ParsedStart::Action::kVersion;
    return result;
  }
  if (!lenient && !parser.positionalArguments().isEmpty()) {
    return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments()[0]));
  }

  StartOptions& options = result.options;
  if (parser.isSet(declared.port)) {
    const QString text = parser.value(declared.port);
    // Written as Set Port accepts it (decimal, $hex, 0xhex); 0 is no port to listen on.
    const input::ConvertedInteger number = input::ConvertInteger(text.toStdString());
    if (number.errorPosition != 0 || number.value < 1 || number.value > 65535) {
      return fail(BadValue(QStringLiteral("port"), text, "a port from 1 to 65535"));
    }
    options.port = number.value;
    options.portGiven = true;
  }
  if (parser.isSet(declared.bind)) {
    const QString text = parser.value(declared.bind);
    const auto address = net::ParseIPv4(text.toStdString());
    if (!address) return fail(BadValue(QStringLiteral("bind"), text, "an IPv4 address"));
    // 0.0.0.0 is every local address, as without the option.
    if (*address != 0) options.bindAddress = net::IPv4Text(*address);
  }
  for (const QString& text : parser.values(declared.allow)) {
    const auto range = net::ParseAddressRange(text.toStdString());
    if (!range) {
      return fail(BadValue(QStringLiteral("allow"), text,
                           "an IPv4 address, or ADDR/BITS with BITS 0 to 32"));
    }
    options.allow.push_back(*range);
  }
  if (parser.isSet(declared.backend)) {
    const QString text = parser.value(declared.backend);
    options.backend = input::ParseBackendName(text.toStdString());
    if (!options.backend) {
      return fail(BadValue(QStringLiteral("backend"), text, "x11, wayland, portal or uinput"));
    }
  }
  if (parser.isSet(declared.screen)) {
    const QString text = parser.value(declared.screen);
    bool number = false;
    const int screen = text.toInt(&number, 10);
    if (text == QLatin1String("all")) {
      options.screen = 0;
    } else if (number && screen >= 1 && screen <= kMostScreens && text.front().isDigit()) {
      options.screen = screen;
    } else {
      return fail(BadValue(QStringLiteral("screen"), text, "all, or a monitor from 1 to 64"));
    }
  }
  options.cursorControl = parser.isSet(declared.cursorControl);
  options.monitor = !parser.isSet(declared.noMonitor);
  options.resetSettings = parser.isSet(declared.resetSettings);
  return result;
}

QString StartUsage() {
  return QStringLiteral(R"(Usage: zeltrak [OPTIONS]

Turns OSC messages arriving over UDP into cursor moves, clicks and key presses on this desktop.
Without options it listens on UDP port 7000 on every local IPv4 address and handles every
sender; anyone who can reach that port can steer this desktop.

The port, OSCMonitor, the three sources and the window's place set in the window are
remembered for the next start; options given here win over them. Cursorcontrol is never
remembered.

Options:
  --port N             listen on UDP port N (1 to 65535) instead of 7000
  --bind ADDR          listen on this one local IPv4 address only, e.g. 127.0.0.1 for senders
                       on this machine; Set Port keeps it
  --allow ADDR[/BITS]  handle datagrams only from this sender or network (e.g. 192.168.1.0/24);
                       repeatable; others are dropped unread, and each refused address is
                       named once on standard error and in the log. Sender addresses can
                       be forged: this narrows exposure on a trusted network and is no
                       authentication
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
  --help               show this text
  --version            show the version

Exit status: 0 when the window was closed, 1 when no display could be reached, 2 on a bad
command line.
)");
}

int ReportParsedStart(const ParsedStart& parsed) {
  switch (parsed.action) {
    case ParsedStart::Action::kHelp:
      std::fputs(StartUsage().toLocal8Bit().constData(), stdout);
      return 0;
    case ParsedStart::Action::kVersion:
      std::printf("zeltrak %s\n", ZELTRAK_VERSION);
      return 0;
    case ParsedStart::Action::kBadCommandLine:
      std::fprintf(stderr, "zeltrak: %s\n\n%s", parsed.error.toLocal8Bit().constData(),
                   StartUsage().toLocal8Bit().constData());
      return 2;
    case ParsedStart::Action::kRun:
      break;
  }
  return 0;
}

}  // namespace zeltrak::app
