// Zeltrak: listens for OSC datagrams and turns them into cursor moves, clicks and key presses.

#include <QGuiApplication>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CorePointerEvents.h"
#include "app/DesktopBackend.h"
#include "app/DisplayCheck.h"
#include "app/ModelOptions.h"
#include "app/ProgramEnd.h"
#include "app/QtWarnings.h"
#include "app/StartOptions.h"
#include "input/DesktopInput.h"
#include "input/OneMonitorDesktop.h"
#include "locale/SystemRegionalSettings.h"
#include "locale/UserLanguage.h"
#include "net/ServiceAnnouncement.h"
#include "ui/qt/ErrorBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/ReferenceWindow.h"
#include "ui/qt/SettingsFile.h"
#include "window/WindowModel.h"

namespace {

using zeltrak::app::ParsedStart;

// Says so when the monitor --screen chose is not there at start.
void CheckScreen(zeltrak::input::DesktopInput& desktop, int screen) {
  if (desktop.MonitorRect(screen)) return;
  std::fprintf(stderr,
               "zeltrak: the desktop has no monitor %d; the whole desktop stands in while it "
               "is missing\n",
               screen);
}

// The announcement on the network the options ask for, or none.
std::unique_ptr<zeltrak::net::ServiceAnnouncer> OpenAnnouncer(
    const zeltrak::app::StartOptions& options) {
  return zeltrak::net::OpenAnnouncement(
      options.bindAddress, !options.announce,
      [](const std::string& line) { std::fprintf(stderr, "zeltrak: %s\n", line.c_str()); });
}

// Runs the windows until the event loop ends, however it is asked to, and then lets go of every
// key and button Zeltrak still holds. Returns the signal that ended it, 0 for none.
int RunWindows(const zeltrak::osc::RegionalSettings& settings,
               const zeltrak::app::StartOptions& options) {
  // Made before the backend and gone after it: the backend's held-back work (text waiting for
  // key codes) goes on at its timeout, from the event loop.
  QTimer heldBack;
  heldBack.setSingleShot(true);
  zeltrak::app::OpenedDesktop opened = zeltrak::app::OpenDesktop(options.backend);
  std::fprintf(stderr, "%s\n", opened.decision.line.c_str());
  const std::unique_ptr<zeltrak::input::DesktopInput> backend = std::move(opened.desktop);
  QObject::connect(&heldBack, &QTimer::timeout, [&backend] { backend->ContinueHeldBack(); });
  backend->SetCallRequest([&heldBack](int ms) {
    if (!heldBack.isActive() || heldBack.remainingTime() > ms) heldBack.start(ms);
  });
  // The commands act on all of the desktop, or on the monitor --screen chose.
  std::optional<zeltrak::input::OneMonitorDesktop> oneMonitor;
  if (options.screen != 0) {
    CheckScreen(*backend, options.screen);
    oneMonitor.emplace(*backend, options.screen);
  }
  zeltrak::input::DesktopInput& desktop =
      oneMonitor ? static_cast<zeltrak::input::DesktopInput&>(*oneMonitor) : *backend;
  zeltrak::ui::qt::SettingsFile settingsFile;
  // Made first and gone last: it follows the listener from its first start to its end.
  const std::unique_ptr<zeltrak::net::ServiceAnnouncer> announcer = OpenAnnouncer(options);
  zeltrak::window::WindowOptions windowOptions = zeltrak::app::ModelOptions(options, &settingsFile);
  if (announcer) {
    windowOptions.listenerObserver = [&announcer](int boundPort) { announcer->SetPort(boundPort); };
  }
  zeltrak::ui::qt::MainWindow mainWindow(desktop, settings, std::move(windowOptions));
  zeltrak::ui::qt::KeycodesWindow keycodes;
  zeltrak::ui::qt::AsciiWindow ascii;
  mainWindow.SetReferenceWindows(&keycodes, &ascii);
  const zeltrak::app::ProgramEnd end(mainWindow);
  mainWindow.show();
  if (!opened.decision.errorBoxText.empty()) {
    // Once, over the shown window; datagrams are received and logged meanwhile.
    QTimer::singleShot(0, &mainWindow, [text = opened.decision.errorBoxText] {
      zeltrak::ui::qt::ShowErrorBox(text);
    });
  }
  QApplication::exec();
  mainWindow.End();
  return end.EndingSignal();
}

}  // namespace

int main(int argc, char** argv) {
  // Help, version and bad command lines need no display, so they are answered before Qt starts.
  const std::vector<std::string> rawArguments(argv, argv + argc);
  if (const ParsedStart early = zeltrak::app::ParseStartOptions(
          rawArguments, zeltrak::app::Pass::kLetToolkitOptionsThrough);
      early.action != ParsedStart::Action::kRun) {
    return zeltrak::app::ReportParsedStart(early);
  }

  zeltrak::app::QuietMissingRuntimeDirWarning();
  zeltrak::app::PreferCorePointerEvents();
  auto displayGuard = std::make_unique<zeltrak::app::DisplayStartGuard>();
  zeltrak::ui::qt::GuardedApplication app(argc, argv);
  displayGuard.reset();
  std::vector<std::string> arguments;
  for (const QString& argument : QCoreApplication::arguments()) {
    arguments.push_back(argument.toLocal8Bit().toStdString());
  }
  const ParsedStart start = zeltrak::app::ParseStartOptions(arguments, zeltrak::app::Pass::kStrict);
  if (start.action != ParsedStart::Action::kRun) return zeltrak::app::ReportParsedStart(start);

  // The classic style: group captions on the frame line and flat controls, as designed.
  QApplication::setStyle(QStringLiteral("Windows"));
  // Qt sets the C locale from the environment; make sure before reading regional settings.
  std::setlocale(LC_ALL, "");
  const zeltrak::osc::RegionalSettings settings = zeltrak::locale::SystemRegionalSettings();

  const int endingSignal = RunWindows(settings, start.options);
  if (endingSignal != 0) {
    // Ended by a signal, as the one who sent it expects to see.
    std::signal(endingSignal, SIG_DFL);
    std::raise(endingSignal);
  }
  return 0;
}
