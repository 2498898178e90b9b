#pragma once
// The main window's model: everything the main window decides, written once for every view.
// It owns the UDP service, the argument slots and the monitor log's content, holds the settings
// the datagram handler reads when it runs (a view reports each change), and tells its view
// what to show. Start-up, the status timer's work, Set Port, the Clear and reference buttons
// and the end of the program are its methods; a view only calls them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/CursorCommand.h"
#include "input/DesktopInput.h"
#include "input/OwnWindowKeyGuard.h"
#include "input/MappingStage.h"
#include "input/ReleasingDesktop.h"
#include "locale/UserLanguage.h"
#include "net/SenderFilter.h"
#include "osc/ArgumentSlots.h"
#include "osc/DatagramWalker.h"
#include "osc/RegionalSettings.h"
#include "window/Layout.h"
#include "window/LogView.h"
#include "window/MappingsModel.h"
#include "window/MonitorLog.h"
#include "window/HostNameLookup.h"
#include "window/SenderConsent.h"
#include "window/Settings.h"
#include "window/WindowView.h"

namespace zeltrak::net {
class UDPServer;
}

namespace zeltrak::window {

// The ten source items, in the order of their indexes (0-4 the float slots, 5-9 the integer
// slots), and the item each list selects at start.
inline constexpr auto& kSourceItems = input::kSourceNames;
inline constexpr int kDefaultXSource = 0;     // "Float 1"
inline constexpr int kDefaultYSource = 1;     // "Float 2"
inline constexpr int kDefaultLeftSource = 5;  // "Int 1"

// Which mapping acted last, and how often any has: read by polling, so a flood costs nothing more.
struct MappingActivity {
  std::optional<std::size_t> last;  // its index in the list the table was given
  std::uint64_t acts = 0;
};

// How often the view's status timer calls RefreshStatus.
inline constexpr int kStatusIntervalMs = 1000;

// The window as the start options set it up.
struct WindowOptions {
  int defaultPort = 7000;  // the service's designed default port
  // One local IPv4 address to listen on; empty for all local addresses. Set Port keeps it.
  std::string bindAddress;
  bool cursorControl = false;  // "Cursorcontrol" ticked at start
  bool monitor = true;         // "OSCMonitor" ticked at start
  // Decides which senders' datagrams are handled (IPv4 address in host byte order), in place
  // of asking the user; none asks (see allow).
  std::function<bool(std::uint32_t address)> senderCheck;
  // The senders --allow admits. The model refuses the others and names each refused address
  // once, on standard error and in the log; senderCheck is then not asked. Neither given:
  // loopback senders act, and each other sender acts once the user allows it (SenderConsent).
  std::vector<net::AddressRange> allow;
  // The reverse lookup of a waiting sender's host name; none uses the system's resolver.
  std::function<std::string(std::uint32_t address)> hostNameLookup;
  // Told the bound port after every successful start of the listener, and 0 when it stops
  // (as SetListenerObserver), from the first start on.
  std::function<void(int boundPort)> listenerObserver;
  LogPacing logPacing;
  // The language of the window's messages (error boxes, the Port line's "not bound", notes
  // in the log). Trace lines are the same in every language.
  locale::Language language = locale::Language::kEnglish;
  // Where the window's settings are remembered for the user; none remembers nothing.
  SettingsStore* settingsStore = nullptr;
  // Given at start, so they win over what was remembered (monitor: --no-monitor).
  bool portGiven = false;
  bool monitorGiven = false;
  // Forget what was remembered before reading it (--reset-settings).
  bool resetSettings = false;
  // The mapping file (the remembered one, or --mappings FILE when mappingsGiven) and the
  // presets' folder; an empty path keeps the mappings for the run only.
  std::string mappingsPath;
  bool mappingsGiven = false;
  std::string presetsFolder;
};

class WindowModel {
 public:
  // The desktop is the backend the program opened; what Zeltrak presses through it is
  // released at End. Nothing runs until Start.
  WindowModel(WindowView& view, LogView& log, input::DesktopInput& desktop,
              osc::RegionalSettings settings, WindowOptions options = {});
  ~WindowModel();  // ends, if End has not run
  WindowModel(const WindowModel&) = delete;
  WindowModel& operator=(const WindowModel&) = delete;

  // ---- Called by the view ----------------------------------------------------------------
  // Once, when the view's controls exist and before it shows: fills the status lines and the
  // port entry, selects the default sources, ticks the switches and starts listening. An
  // error stops it at that step and goes to the error box; the window works on.
  void Start();
  // The Set Port button, with the port entry's text (UTF-8).
  void SetPortClicked(const std::string& entryText);
  // The user's changes of the settings the datagram handler reads.
  void MonitorToggled(bool on);
  void CursorControlToggled(bool on);
  void SourceChosen(Control list, int index);  // kXSource, kYSource, kLeftSource
  // The main window's place and size as the user left it, when it closes; remembered.
  void WindowPlaced(const WindowPlace& place);
  void ClearClicked();
  void ReferenceClicked(Reference which);
  // The status timer's tick (every kStatusIntervalMs): the screen and mouse lines.
  void RefreshStatus();
  // A mouse wheel was turned over any window of the program.
  void WheelTurned();
  // The log timer (LogView::StartLogTimer) ran out.
  void LogTimerDue();
  // On the GUI thread after WakeForDatagrams: handles the datagrams that wait.
  void DrainDatagrams();
  // The sender question's Allow and Deny buttons.
  void SenderAnswered(SenderDecision decision);
  // The Senders button, and the Senders window's changes of a decision.
  void SendersClicked();
  void SenderDecided(std::uint32_t address, SenderDecision decision);
  void SenderForgotten(std::uint32_t address);
  // When the program ends (its window closed, the session ending, a console event): stops
  // listening and releases every key and button Zeltrak pressed and still holds. Runs once.
  void End();

  // ---- The datagram road -------------------------------------------------------------------
  // One datagram: exactly its bytes and the sender. Reads the switches and sources as they
  // stand now.
  void HandleDatagram(const std::uint8_t* bytes, std::size_t size, const std::string& peerIP,
                      int peerPort);
  // After each drained batch: pushes the batch's desktop requests out and schedules the log.
  void EndOfBatch();

  // ---- Read by views, tests and later features ---------------------------------------------
  bool MonitorOn() const { return monitor_; }
  const input::CursorSettings& CursorSettings() const { return cursor_; }
  // Where the main window was when it last closed, to show it there again; none the first time.
  std::optional<WindowPlace> RememberedPlace() const { return remembered_.place; }
  // The port the listener is bound to; 0 while it does not listen.
  int ListeningPort() const;
  // Told the bound port after every successful start of the listener, and 0 when it stops.
  void SetListenerObserver(std::function<void(int boundPort)> observer) {
    listenerObserver_ = std::move(observer);
  }
  net::UDPServer& Listener() { return *server_; }
  MonitorLog& Log() { return log_; }
  osc::ArgumentSlots& Slots() { return slots_; }
  // What Zeltrak pressed and still holds.
  std::size_t HeldCount() const { return desktop_.HeldCount(); }
  // Whether senders are asked (no --allow, no sender check given), and what the Senders
  // window lists.
  bool AsksSenders() const { return asksSenders_; }
  std::vector<KnownSender> KnownSenders() const { return consent_.Known(); }
  const SenderConsent& Consent() const { return consent_; }
  // Key presses and text held away from Zeltrak's own windows.
  std::uint64_t KeysKeptFromOwnWindows() const { return guard_.DroppedCount(); }
  // The mappings, after the designed commands. Give it its list with
  // MappingTable().SetMappings(list, MappingDesktop()), so what the old list held is let go
  // through the desktop that releases at End.
  input::MappingStage& MappingTable() { return mappings_; }
  input::DesktopInput& MappingDesktop() { return desktop_; }
  const MappingActivity& MappingsActivity() const { return mappingActivity_; }
  // The Mappings window's model: the addresses seen, the mapping file and its changes.
  MappingsModel& Mappings() { return mappingsModel_; }

 private:
  class Sink;
  class Stage;

  void StartSteps();
  void SetPortSteps(const std::string& entryText);
  void RefreshSteps();
  // Reads the cursor for the mouse line; false when the tick must stop here.
  bool ReadCursorForStatus(std::int32_t& coordinate, bool wantX);
  void PinBindAddress();
  void Activate();
  void Deactivate();
  // Runs a step of the model; an error escaping it is shown once in the error box, in the
  // user's language.
  template <typename Handler>
  void Guarded(Handler&& handler) noexcept;
  // The error box for an error's text as raised (German below the window).
  void ShowError(const std::string& raisedText);
  // Sets a source list's choice as the model's, and remembers it when the user made it.
  void ChooseSource(Control list, int index);
  bool CheckSender(std::uint32_t address);
  bool AskSender(std::uint32_t address, int port);
  void ShowSenderQuestion();
  void RememberSenders();
  void TakeHostName();
  void Note(const std::string& line);
  // After a write of the settings: a failure to keep them is said, the first time.
  void CheckSettingsKept();
  void ShowScreenLine();

  WindowView& view_;
  input::ReleasingDesktop desktop_;
  // Every command reaches the desktop through here.
  input::OwnWindowKeyGuard guard_;
  osc::DatagramWalker walker_;
  osc::ArgumentSlots slots_;
  MonitorLog log_;
  std::unique_ptr<net::UDPServer> server_;
  std::string bindAddress_;
  locale::Language language_;
  SettingsStore* settingsStore_;
  RememberedSettings remembered_;
  std::optional<net::SenderFilter> senderFilter_;
  SenderConsent consent_;
  bool asksSenders_ = false;
  std::unique_ptr<HostNameLookup> lookup_;
  std::function<void(int)> listenerObserver_;
  bool monitor_;
  input::CursorSettings cursor_;
  input::MappingStage mappings_;
  MappingActivity mappingActivity_;
  MappingsModel mappingsModel_;
  bool wheelSeen_ = false;
  // Set once a refused cursor read was reported, so a lasting refusal shows one box only.
  bool cursorFailureReported_ = false;
  bool settingsNotSavedSaid_ = false;
  bool shown_[2] = {false, false};  // each reference window shown before
  bool ended_ = false;
};

}  // namespace zeltrak::window
