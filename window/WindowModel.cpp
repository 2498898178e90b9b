#include "window/WindowModel.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "input/CommandStage.h"
#include "input/ConvertInteger.h"
#include "net/SenderFilter.h"
#include "net/UDPServer.h"
#include "osc/DatagramStream.h"
#include "window/ErrorBoxRule.h"
#include "window/Messages.h"
#include "window/StatusText.h"

namespace zeltrak::window {

// Trace lines go to the log only while "OSCMonitor" is on at the moment each is due.
class WindowModel::Sink {
 public:
  explicit Sink(WindowModel& model) : model_(model) {}
  bool MonitorOn() { return model_.monitor_; }
  void WriteLine(std::string_view line) { model_.log_.AddLine(line); }
  // A line with a string from the wire, shown as UTF-8 where it is.
  void WriteTextLine(std::string_view line) { model_.log_.AddLine(line, true); }

 private:
  WindowModel& model_;
};

// Every message goes to the commands with the settings as they stand right now, then to the
// mappings, if any are loaded.
class WindowModel::Stage {
 public:
  explicit Stage(WindowModel& model) : model_(model) {}
  void HandleMessage(std::string_view upperAddress, const osc::ArgumentSlots& argumentSlots,
                     const osc::MessageCounts& counts) {
    model_.mappingsModel_.Record(upperAddress, argumentSlots, counts);
    input::ApplyCommands(upperAddress, argumentSlots, counts, model_.cursor_, model_.guard_);
    if (model_.mappings_.Empty()) return;
    if (const auto acted = model_.mappings_.Apply(upperAddress, argumentSlots, counts,
                                                  model_.cursor_, model_.guard_)) {
      model_.mappingActivity_.last = acted;
      ++model_.mappingActivity_.acts;
    }
  }

 private:
  WindowModel& model_;
};

WindowModel::WindowModel(WindowView& view, LogView& log, input::DesktopInput& desktop,
                         osc::RegionalSettings settings, WindowOptions options)
    : view_(view),
      desktop_(desktop),
      guard_(
          desktop_, [this] { return view_.OwnWindowActive(); },
          [this] { Note(KeysKeptNote(language_)); }),
      walker_(std::move(settings)),
      log_(log, options.logPacing),
      server_(std::make_unique<net::UDPServer>()),
      bindAddress_(std::move(options.bindAddress)),
      language_(options.language),
      settingsStore_(options.settingsStore),
      listenerObserver_(std::move(options.listenerObserver)),
      monitor_(options.monitor),
      mappingsModel_(mappings_, desktop_, mappingActivity_, options.language,
                     MappingsPlaces{std::move(options.mappingsPath), options.mappingsGiven,
                                    std::move(options.presetsFolder)}),
      stopShortcutGrab_(std::move(options.stopShortcutGrab)),
      loginStart_(options.loginStart) {
  if (settingsStore_ != nullptr) {
    // Whether this could be kept is said at Start, once the log is there.
    if (options.resetSettings) settingsStore_->Forget();
    remembered_ = ReadRemembered(*settingsStore_);
    consent_.Read(*settingsStore_);
  }
  // Options given at start win over what was remembered. Cursorcontrol is never remembered.
  if (!options.portGiven && remembered_.port) options.defaultPort = *remembered_.port;
  if (!options.monitorGiven && remembered_.monitor) monitor_ = *remembered_.monitor;
  cursor_.cursorControl = options.cursorControl;
  tray_.cursorControl = options.cursorControl;
  if (remembered_.stopShortcut) {
    // A damaged remembered text leaves the default.
    const input::ParsedStopShortcut parsed = input::ParseStopShortcut(*remembered_.stopShortcut);
    if (parsed.shortcut) stopShortcut_ = *parsed.shortcut;
  }
  if (remembered_.stopShortcutOn) stopOn_ = *remembered_.stopShortcutOn;
  if (options.stopShortcutGiven) {
    stopOn_ = options.stopShortcut.has_value();
    if (options.stopShortcut) stopShortcut_ = *options.stopShortcut;
  }
  keepRunning_ = remembered_.keepRunning.value_or(false);
  // Nothing is selected until Start chooses.
  cursor_.sourceX = -1;
  cursor_.sourceY = -1;
  cursor_.sourceLeft = -1;
  mappingsModel_.Load();
  server_->SetDefaultPort(options.defaultPort);
  server_->SetWake([this] { view_.WakeForDatagrams(); });
  if (view_.CanWatchSockets()) {
    server_->SetSocketWatch([this](const std::vector<std::intptr_t>& handles, bool watch) {
      view_.WatchSockets(handles, watch);
    });
  }
  server_->SetOnUDPRead([this](const std::uint8_t* bytes, std::size_t size,
                               const std::string& peerIP,
                               int peerPort) { HandleDatagram(bytes, size, peerIP, peerPort); });
  server_->SetOnBatchEnd([this] { EndOfBatch(); });
  if (!options.allow.empty()) {
    senderFilter_.emplace(std::move(options.allow));
    server_->SetSenderCheck([this](std::uint32_t address, int) { return CheckSender(address); });
  } else if (options.senderCheck) {
    server_->SetSenderCheck(
        [check = std::move(options.senderCheck)](std::uint32_t address, int) {
          return check(address);
        });
  } else {
    asksSenders_ = true;
    lookup_ = std::make_unique<HostNameLookup>([this] { view_.WakeForDatagrams(); },
                                               std::move(options.hostNameLookup));
    server_->SetSenderCheck(
        [this](std::uint32_t address, int port) { return AskSender(address, port); });
  }
  // Commands go before the log: its takes give way to datagrams that are waiting.
  log_.SetInputWaiting([server = server_.get()] { return server->Waiting(); });
}

WindowModel::~WindowModel() { End(); }

void WindowModel::Start() {
  view_.SetSwitch(Control::kCursorControl, cursor_.cursorControl);
  view_.SetSwitch(Control::kMonitor, monitor_);
  ApplyStopShortcut();
  Guarded([this] { StartSteps(); });
  // A mapping file that is not used is said once, where the user looks.
  if (!mappingsModel_.FileNote().empty()) {
    log_.AddLine(mappingsModel_.FileNote(), true);
    log_.Schedule();
  }
}

void WindowModel::ApplyStopShortcut() {
  const std::optional<input::StopShortcut> active = ActiveStopShortcut();
  view_.ShowStopShortcut(input::StopShortcutText(stopShortcut_), stopOn_);
  // Without a hook the desktop offers no global shortcut; the program says so at start.
  if (!stopShortcutGrab_) return;
  std::string why;
  try {
    why = stopShortcutGrab_(active);
  } catch (const std::exception& error) {
    why = error.what();
  }
  if (why.empty()) return;
  why = "the stop shortcut " + input::StopShortcutText(active) + " cannot be taken: " + why;
  std::fprintf(stderr, "zeltrak: %s\n", why.c_str());
  log_.AddLine(why, true);
  log_.Schedule();
}

void WindowModel::TrayChanged() {
  if (trayObserver_) trayObserver_(tray_);
}

void WindowModel::Stop(StopReason reason) {
  if (ended_) return;
  cursor_.cursorControl = false;
  view_.SetSwitch(Control::kCursorControl, false);
  // The mappings let go of theirs first, so they do not think a released button still held.
  mappings_.ReleaseAll(desktop_);
  desktop_.ReleaseHeld();
  const std::string note = StopNote(reason);
  view_.ShowNote(note);
  log_.AddLine(note, true);
  log_.Schedule();
  tray_.cursorControl = false;
  tray_.note = note;
  TrayChanged();
}

void WindowModel::SetCursorControl(bool on) {
  view_.SetSwitch(Control::kCursorControl, on);
  CursorControlToggled(on);
}

void WindowModel::StopShortcutEntered(const std::string& text) {
  const input::ParsedStopShortcut parsed = input::ParseStopShortcut(text);
  if (!parsed.error.empty()) {
    view_.ShowStopShortcut(input::StopShortcutText(stopShortcut_), stopOn_);
    Guarded([&] { throw std::runtime_error(parsed.error); });
    return;
  }
  // An emptied entry, or "none", switches the shortcut off and keeps the last one for later.
  const bool on = parsed.shortcut.has_value();
  if (on == stopOn_ && (!on || *parsed.shortcut == stopShortcut_)) {
    view_.ShowStopShortcut(input::StopShortcutText(stopShortcut_), stopOn_);
    return;
  }
  if (on) stopShortcut_ = *parsed.shortcut;
  stopOn_ = on;
  if (settingsStore_ != nullptr) {
    RememberStopShortcut(*settingsStore_, input::StopShortcutText(stopShortcut_), stopOn_);
  }
  ApplyStopShortcut();
}

void WindowModel::StopShortcutSwitched(bool on) {
  // A view's echo of what the model set changes nothing.
  if (on == stopOn_) return;
  stopOn_ = on;
  if (settingsStore_ != nullptr) {
    RememberStopShortcut(*settingsStore_, input::StopShortcutText(stopShortcut_), stopOn_);
  }
  ApplyStopShortcut();
}

void WindowModel::KeepRunningToggled(bool on) {
  if (on == keepRunning_) return;
  keepRunning_ = on;
  if (settingsStore_ != nullptr) RememberKeepRunning(*settingsStore_, on);
}

void WindowModel::StartAtLoginToggled(bool on) {
  if (loginStart_ == nullptr || loginStart_->Enabled() == on) return;
  const std::string why = loginStart_->Set(on);
  if (!why.empty()) Guarded([&] { throw std::runtime_error(why); });
}

template <typename Handler>
void WindowModel::Guarded(Handler&& handler) noexcept {
  try {
    try {
      std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
      ShowError(error.what());
    } catch (...) {
      ShowError(kUnknownErrorText);
    }
  } catch (...) {
    // Showing the box failed (out of memory, say); the handler's error still stops here.
  }
}

void WindowModel::ShowError(const std::string& raisedText) {
  // Put into the user's language first: the full-stop rule is the box's, in its language.
  view_.ShowErrorBox(ErrorBoxText(InLanguage(raisedText, language_)));
}

void WindowModel::StartSteps() {
  if (settingsStore_ != nullptr) CheckSettingsKept();
  view_.SetControlText(Control::kHostName, net::UDPServer::LocalHostName());
  // Listening on one address, that address is the one to send to.
  view_.SetControlText(Control::kHostAddress,
                       bindAddress_.empty() ? net::UDPServer::LocalAddress() : bindAddress_);
  view_.SetControlText(Control::kPort, std::to_string(server_->DefaultPort()));
  view_.SetControlText(Control::kPortEntry, std::to_string(server_->DefaultPort()));
  view_.SetControlText(Control::kBufferSize, std::to_string(server_->BufferSize()));
  ShowScreenLine();
  ChooseSource(Control::kXSource, remembered_.xSource.value_or(kDefaultXSource));
  ChooseSource(Control::kYSource, remembered_.ySource.value_or(kDefaultYSource));
  ChooseSource(Control::kLeftSource, remembered_.leftSource.value_or(kDefaultLeftSource));
  PinBindAddress();
  // --port 0 means what Set Port 0 means, the system chooses: the listener takes port 0 only
  // in a binding of its own.
  if (server_->Bindings().empty() && server_->DefaultPort() == 0) {
    server_->Bindings().push_back(net::UDPBinding{std::string(), 0});
  }
  Activate();
  view_.SetControlText(Control::kPort, std::to_string(server_->BoundPort()));
}

void WindowModel::SetPortClicked(const std::string& entryText) {
  Guarded([&] { SetPortSteps(entryText); });
}

void WindowModel::SetPortSteps(const std::string& entryText) {
  const input::ConvertedInteger converted = input::ConvertInteger(entryText);
  // Only a text that is one whole number, and a number a UDP port can be, moves the service;
  // any other says so, and the listener stays as it is.
  if (converted.errorPosition != 0)
    throw std::runtime_error(NotAPortText(language_, entryText, false));
  if (converted.value < 0 || converted.value > 65535) {
    throw std::runtime_error(NotAPortText(language_, entryText, true));
  }
  const int port = converted.value;
  Deactivate();
  server_->SetDefaultPort(port);
  if (!server_->Bindings().empty()) server_->Bindings()[0].port = port;
  PinBindAddress();
  Activate();
  // The port really bound, so 0 shows the system's choice.
  view_.SetControlText(Control::kPort, std::to_string(server_->BoundPort()));
  if (settingsStore_ != nullptr) {
    RememberPort(*settingsStore_, server_->BoundPort());
    CheckSettingsKept();
  }
}

void WindowModel::Activate() {
  try {
    server_->SetActive(true);
  } catch (const std::exception& error) {
    // The Port line never shows a port that is not bound; the box and standard error say
    // where listening failed.
    view_.SetControlText(Control::kPort, NotBoundText(language_));
    std::string text = CannotListenText(language_, bindAddress_, server_->DefaultPort(),
                                        InLanguage(error.what(), language_));
    // One line on standard error: the box's line break becomes a blank.
    std::string line;
    for (const char c : text) {
      if (c == '\n') continue;
      line += c == '\r' ? ' ' : c;
    }
    std::fprintf(stderr, "zeltrak: %s\n", line.c_str());
    throw std::runtime_error(text);
  }
  // Where a user who started from a terminal looks, and what scripts/run passes on.
  std::fprintf(stderr, "zeltrak: listening on UDP port %d (%s)\n", server_->BoundPort(),
               bindAddress_.empty() ? "all local addresses" : bindAddress_.c_str());
  if (listenerObserver_) listenerObserver_(server_->BoundPort());
  tray_.listening = true;
  tray_.port = server_->BoundPort();
  TrayChanged();
}

void WindowModel::Deactivate() {
  const bool wasActive = server_->Active();
  server_->SetActive(false);
  if (wasActive && listenerObserver_) listenerObserver_(0);
  if (wasActive) {
    tray_.listening = false;
    tray_.port = 0;
    TrayChanged();
  }
}

void WindowModel::PinBindAddress() {
  // With a bind address, the first binding listens on it (also after Set Port, since
  // deactivation clears the bindings' addresses).
  if (bindAddress_.empty()) return;
  std::vector<net::UDPBinding>& bindings = server_->Bindings();
  if (bindings.empty()) {
    bindings.push_back(net::UDPBinding{bindAddress_, server_->DefaultPort()});
  } else {
    bindings[0].ip = bindAddress_;
  }
}

int WindowModel::ListeningPort() const { return server_->BoundPort(); }

void WindowModel::MonitorToggled(bool on) {
  // A view's echo of what the model set changes nothing, and so is not remembered either.
  if (on == monitor_) return;
  monitor_ = on;
  if (settingsStore_ != nullptr) {
    RememberMonitor(*settingsStore_, on);
    CheckSettingsKept();
  }
}

void WindowModel::WindowPlaced(const WindowPlace& place) {
  if (settingsStore_ != nullptr) {
    RememberPlace(*settingsStore_, place);
    CheckSettingsKept();
  }
}

void WindowModel::CheckSettingsKept() {
  if (settingsNotSavedSaid_) return;
  const std::optional<std::string> failure = settingsStore_->WriteFailure();
  if (!failure) return;
  // Once: the same folder refuses every later write too, and the user can do nothing more
  // from here than be told.
  settingsNotSavedSaid_ = true;
  const std::string text = SettingsNotSavedText(language_, *failure);
  std::fprintf(stderr, "zeltrak: %s\n", text.c_str());
  log_.AddLine(text, true);
  log_.Schedule();
}

bool WindowModel::CheckSender(std::uint32_t address) {
  const net::SenderFilter::Verdict verdict = senderFilter_->Check(address);
  if (verdict == net::SenderFilter::Verdict::kAllowed) return true;
  const std::string note = net::SenderFilter::Note(verdict, address);
  if (!note.empty()) {
    std::fprintf(stderr, "zeltrak: %s\n", note.c_str());
    // Also in the window, where a user who started from the menu looks; once per sender.
    const bool last = verdict == net::SenderFilter::Verdict::kRefusedTooMany;
    log_.AddLine(RefusedSenderText(language_, net::IPv4Text(address), last), true);
    // A batch of refused datagrams alone ends without a batch end; the note is due anyway.
    log_.Schedule();
  }
  return false;
}

void WindowModel::ChooseSource(Control list, int index) {
  switch (list) {
    case Control::kXSource:
      cursor_.sourceX = index;
      break;
    case Control::kYSource:
      cursor_.sourceY = index;
      break;
    case Control::kLeftSource:
      cursor_.sourceLeft = index;
      break;
    default:
      return;
  }
  view_.SetChoice(list, index);
}

void WindowModel::CursorControlToggled(bool on) {
  cursor_.cursorControl = on;
  if (tray_.cursorControl == on) return;
  tray_.cursorControl = on;
  // Ticked again, the stop is over.
  if (on) {
    tray_.note.clear();
    view_.ShowNote({});
  }
  TrayChanged();
}

void WindowModel::SourceChosen(Control list, int index) {
  RememberedSource which = RememberedSource::kX;
  int* source = nullptr;
  switch (list) {
    case Control::kXSource:
      source = &cursor_.sourceX;
      break;
    case Control::kYSource:
      source = &cursor_.sourceY;
      which = RememberedSource::kY;
      break;
    case Control::kLeftSource:
      source = &cursor_.sourceLeft;
      which = RememberedSource::kLeft;
      break;
    default:
      return;
  }
  // A view's echo of what the model set changes nothing, and so is not remembered either.
  if (*source == index) return;
  *source = index;
  if (settingsStore_ != nullptr && index >= 0) {
    RememberSource(*settingsStore_, which, index);
    CheckSettingsKept();
  }
}

void WindowModel::ClearClicked() { log_.Clear(); }

void WindowModel::ReferenceClicked(Reference which) {
  bool& shown = shown_[static_cast<int>(which)];
  const bool first = !shown;
  shown = true;
  Guarded([&] { view_.ShowReferenceWindow(which, first); });
}

void WindowModel::ShowScreenLine() {
  view_.SetControlText(Control::kScreen, ScreenLine(desktop_.MonitorCount(), desktop_.ScreenWidth(),
                                                    desktop_.ScreenHeight()));
}

void WindowModel::RefreshStatus() {
  Guarded([this] { RefreshSteps(); });
}

void WindowModel::RefreshSteps() {
  ShowScreenLine();
  const int wheel = (desktop_.MouseWheelPresent() || wheelSeen_) ? 1 : 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  // Two reads, as the line shows X and Y of two moments.
  if (!ReadCursorForStatus(x, true)) return;
  if (!ReadCursorForStatus(y, false)) return;
  cursorFailureReported_ = false;
  view_.SetControlText(Control::kMouse, MouseLine(wheel, x, y));
}

bool WindowModel::ReadCursorForStatus(std::int32_t& coordinate, bool wantX) {
  const input::CursorReading reading = desktop_.ReadCursorPos();
  if (reading.ok) {
    coordinate = wantX ? reading.position.x : reading.position.y;
    return true;
  }
  // A refusal that lasts (a locked desktop, for hours) is reported once, not every second.
  if (cursorFailureReported_) return false;
  cursorFailureReported_ = true;
  throw std::runtime_error(SystemErrorText(reading.errorCode, reading.errorMessage));
}

void WindowModel::WheelTurned() { wheelSeen_ = true; }

void WindowModel::LogTimerDue() { log_.FrameDue(); }

void WindowModel::DrainDatagrams() {
  if (lookup_) TakeHostName();
  server_->Drain();
}

void WindowModel::Note(const std::string& line) {
  std::fprintf(stderr, "zeltrak: %s\n", line.c_str());
  log_.AddLine(line, true);
  // A batch of refused datagrams alone ends without a batch end; the note is due anyway.
  log_.Schedule();
}

bool WindowModel::AskSender(std::uint32_t address, int port) {
  using Verdict = SenderConsent::Verdict;
  const Verdict verdict = consent_.Check(address, port);
  switch (verdict) {
    case Verdict::kAct:
      return true;
    case Verdict::kDenied:
    case Verdict::kWaiting:
    case Verdict::kRefusedFull:
      return false;
    case Verdict::kNowWaiting:
      Note(WaitingSenderNote(language_, SenderText(WaitingSender{address, port, {}, false})));
      ShowSenderQuestion();
      return false;
    case Verdict::kRefusedFullFirst:
    case Verdict::kRefusedFullLast: {
      Note(WaitListFullNote(language_, net::IPv4Text(address), SenderConsent::kMaxWaiting,
                            verdict == Verdict::kRefusedFullLast));
      return false;
    }
  }
  return false;
}

void WindowModel::ShowSenderQuestion() {
  const WaitingSender* asking = consent_.Asking();
  if (asking == nullptr) {
    view_.ShowSenderQuestion(std::string(), std::string());
    return;
  }
  view_.ShowSenderQuestion(SenderQuestionText(language_, SenderText(*asking)),
                           MoreWaitingText(language_, consent_.MoreWaiting()));
  // The name follows when the lookup answers; one lookup at a time, for the sender shown.
  if (!asking->lookedUp && lookup_ && lookup_->Start(asking->address)) {
    consent_.MarkLookedUp(asking->address);
  }
}

void WindowModel::TakeHostName() {
  const std::optional<HostNameLookup::Answer> answer = lookup_->Take();
  if (!answer) return;
  if (!answer->hostName.empty()) consent_.NameWaiting(answer->address, answer->hostName);
  // Shows the name, or, when the sender looked up was answered meanwhile, starts the lookup
  // for the one asked about now.
  ShowSenderQuestion();
}

void WindowModel::SenderAnswered(SenderDecision decision) {
  // What came before the answer was received without it: those datagrams go first, and are
  // dropped as the sender's still were.
  server_->Drain();
  if (!consent_.Answer(decision)) return;
  RememberSenders();
  ShowSenderQuestion();
  view_.SendersChanged();
}

void WindowModel::SendersClicked() {
  Guarded([this] { view_.ShowSendersWindow(); });
}

void WindowModel::SenderDecided(std::uint32_t address, SenderDecision decision) {
  server_->Drain();
  consent_.Decide(address, decision);
  RememberSenders();
  ShowSenderQuestion();
  view_.SendersChanged();
}

void WindowModel::SenderForgotten(std::uint32_t address) {
  if (!consent_.Forget(address)) return;
  RememberSenders();
  view_.SendersChanged();
}

void WindowModel::RememberSenders() {
  if (settingsStore_ != nullptr) consent_.Write(*settingsStore_);
}

void WindowModel::HandleDatagram(const std::uint8_t* bytes, std::size_t size,
                                 const std::string& peerIP, int peerPort) {
  // Compared, not copied, per datagram: the tray hears of a new sender only.
  if (peerIP != tray_.lastSender) {
    tray_.lastSender = peerIP;
    TrayChanged();
  }
  osc::DatagramStream stream(bytes, size);
  Sink sink(*this);
  Stage stage(*this);
  walker_.Walk(stream, osc::Sender{peerIP, peerPort}, slots_, sink, stage);
}

void WindowModel::EndOfBatch() {
  // One flush for all datagrams drained together: the desktop gets their requests at once.
  desktop_.Flush();
  log_.Schedule();
}

void WindowModel::End() {
  if (ended_) return;
  ended_ = true;
  try {
    Deactivate();
  } catch (...) {
    // Ending goes on: what Zeltrak holds is let go whatever the listener did.
  }
  server_->SetOnBatchEnd(nullptr);
  server_->SetOnUDPRead(nullptr);
  desktop_.ReleaseHeld();
  if (stopShortcutGrab_) {
    try {
      stopShortcutGrab_(std::nullopt);
    } catch (...) {
      // The grab ends with the connection anyway.
    }
  }
  // When each sender was last seen is written once, here, not with every datagram.
  if (asksSenders_) {
    try {
      RememberSenders();
    } catch (...) {
      // Ending goes on.
    }
  }
}

}  // namespace zeltrak::window
