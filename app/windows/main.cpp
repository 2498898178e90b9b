// Zeltrak for Windows: the start options, the user32 desktop, the window model and its Win32
// view, in one program without DLLs of its own.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <clocale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ModelOptions.h"
#include "app/StartOptions.h"
#include "app/windows/ConsoleText.h"
#include "app/windows/EndRequests.h"
#include "input/BackendChoice.h"
#include "input/OneMonitorDesktop.h"
#include "input/windows/Win32Desktop.h"
#include "locale/SystemRegionalSettings.h"
#include "net/ServiceAnnouncement.h"
#include "ui/win32/MainWindow.h"
#include "ui/win32/RegistrySettings.h"
#include "ui/win32/RunKeyLoginStart.h"
#include "window/WindowModel.h"

namespace {

using zeltrak::app::ParsedStart;

// The command line as the user typed it, in UTF-8 whatever the system's code page.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
    arguments.push_back(std::move(argument));
  }
  LocalFree(wide);
  return arguments;
}

// The announcement on the network the options ask for, or none. Its lines go where the
// program's other words go, never into a box: a missing DNS-SD service is no error.
std::unique_ptr<zeltrak::net::ServiceAnnouncer> OpenAnnouncer(
    const zeltrak::app::StartOptions& options) {
  return zeltrak::net::OpenAnnouncement(
      options.bindAddress, !options.announce, [](const std::string& line) {
        zeltrak::app::windows::SayText("zeltrak: " + line + "\n", true, false);
      });
}

}  // namespace

int main() {
  const ParsedStart start =
      zeltrak::app::ParseStartOptions(Arguments(), zeltrak::app::Pass::kStrict);
  if (start.action != ParsedStart::Action::kRun) {
    const zeltrak::app::StartReply reply = zeltrak::app::ReplyToStart(start);
    zeltrak::app::windows::SayText(reply.text, reply.isError, true);
    return reply.exitStatus;
  }

  std::setlocale(LC_ALL, "");
  const zeltrak::osc::RegionalSettings settings = zeltrak::locale::SystemRegionalSettings();
  const zeltrak::input::BackendDecision decision =
      zeltrak::input::WindowsBackend(start.options.backend);
  zeltrak::app::windows::SayText(decision.line + "\n", true, false);
  const std::unique_ptr<zeltrak::input::DesktopInput> backend =
      zeltrak::input::windows::OpenWin32Desktop();
  // The commands act on all of the desktop, or on the monitor --screen chose.
  std::optional<zeltrak::input::OneMonitorDesktop> oneMonitor;
  if (start.options.screen != 0) {
    if (!backend->MonitorRect(start.options.screen)) {
      zeltrak::app::windows::SayText("zeltrak: the desktop has no monitor " +
                                         std::to_string(start.options.screen) +
                                         "; the whole desktop stands in while it is missing\n",
                                     true, false);
    }
    oneMonitor.emplace(*backend, start.options.screen);
  }
  zeltrak::input::DesktopInput& desktop =
      oneMonitor ? static_cast<zeltrak::input::DesktopInput&>(*oneMonitor) : *backend;

  zeltrak::ui::win32::RegistrySettings settingsStore;
  // Made first and gone last: it follows the listener from its first start to its end.
  const std::unique_ptr<zeltrak::net::ServiceAnnouncer> announcer = OpenAnnouncer(start.options);
  // The log's own text area keeps up at the model's default pacing: a take costs the lines it
  // shows, not an edit control's edit.
  zeltrak::window::WindowOptions options =
      zeltrak::app::ModelOptions(start.options, &settingsStore);
  if (announcer) {
    options.listenerObserver = [&announcer](int boundPort) { announcer->SetPort(boundPort); };
  }
  zeltrak::ui::win32::MainWindow view(GetModuleHandleW(nullptr));
  zeltrak::ui::win32::RunKeyLoginStart loginStart;
  options.loginStart = &loginStart;
  // A hot key of the main window: Windows delivers it whichever window has the focus.
  options.stopShortcutGrab = [&view](const std::optional<zeltrak::input::StopShortcut>& shortcut) {
    return view.GrabStopShortcut(shortcut);
  };
  zeltrak::window::WindowModel model(view, view.Log(), desktop, settings, std::move(options));
  view.Attach(model);
  const zeltrak::app::windows::EndRequests endRequests(view.Handle());
  model.Start();
  const bool tray = view.AddTrayIcon();
  view.SetMappingsHook([&view] { view.ShowMappingsWindow(); });
  if (start.options.hidden && !tray) {
    zeltrak::app::windows::SayText(
        "zeltrak: this desktop shows no tray, so the window is shown\n", true, false);
  }
  view.Run(start.options.hidden && tray ? SW_HIDE : SW_SHOWDEFAULT);
  model.End();
  return 0;
}
