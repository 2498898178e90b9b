#include "window/WindowModel.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "input/CommandStage.h"
#include "input/ConvertInteger.h"
#include "net/UDPServer.h"
#include "osc/DatagramStream.h"
#include "window/ErrorBoxRule.h"
#include "window/StatusText.h"

namespace zeltrak::window {

// Trace lines go to the log only while "OSCMonitor" is on at the moment each is due.
class WindowModel::Sink {
 public:
  explicit Sink(WindowModel& model) : model_(model) {}
  bool MonitorOn() { return model_.monitor_; }
  void WriteLine(std::string_view line) { model_.log_.AddLine(line); }

 private:
  WindowModel& model_;
};

// Every message goes to the commands with the settings as they stand right now.
class WindowModel::Stage {
 public:
  explicit Stage(WindowModel& model) : model_(model) {}
  void HandleMessage(std::string_view upperAddress, const osc::ArgumentSlots& argumentSlots,
                     const osc::MessageCounts& counts) {
    input::ApplyCommands(upperAddress, argumentSlots, counts, model_.cursor_, model_.desktop_);
  }

 private:
  WindowModel& model_;
};

WindowModel::WindowModel(WindowView& view, LogView& log, input::DesktopInput& desktop,
                         osc::RegionalSettings settings, WindowOptions options)
    : view_(view),
      desktop_(desktop),
      walker_(std::move(settings)),
      log_(log, options.logPacing),
      server_(std::make_unique<net::UDPServer>()),
      bindAddress_(std::move(options.bindAddress)),
      monitor_(options.monitor) {
  cursor_.cursorControl = options.cursorControl;
  // Nothing is selected until Start chooses.
  cursor_.sourceX = -1;
  cursor_.sourceY = -1;
  cursor_.sourceLeft = -1;
  server_->SetDefaultPort(options.defaultPort);
  server_->SetWake([this] { view_.WakeForDatagrams(); });
  server_->SetOnUDPRead([this](const std::uint8_t* bytes, std::size_t size,
                               const std::string& peerIP,
                               int peerPort) { HandleDatagram(bytes, size, peerIP, peerPort); });
  server_->SetOnBatchEnd([this] { EndOfBatch(); });
  server_->SetSenderCheck(std::move(options.senderCheck));
  // Commands go before the log: its takes give way to datagrams that are waiting.
  log_.SetInputWaiting([server = server_.get()] { return server->Waiting(); });
}

WindowModel::~WindowModel() { End(); }

void WindowModel::Start() {
  view_.SetSwitch(Control::kCursorControl, cursor_.cursorControl);
  view_.SetSwitch(Control::kMonitor, monitor_);
  RunGuarded([this] { StartSteps(); }, [this](const std::string& text) { ShowError(text); });
}

void WindowModel::StartSteps() {
  view_.SetControlText(Control::kHostName, net::UDPServer::LocalHostName());
  // Listening on one address, that address is the one to send to.
  view_.SetControlText(Control::kHostAddress,
                       bindAddress_.empty() ? net::UDPServer::LocalAddress() : bindAddress_);
  view_.SetControlText(Control::kPort, std::to_string(server_->DefaultPort()));
  view_.SetControlText(Control::kPortEntry, std::to_string(server_->DefaultPort()));
  view_.SetControlText(Control::kBufferSize, std::to_string(server_->BufferSize()));
  ShowScreenLine();
  SourceChosen(Control::kXSource, kDefaultXSource);
  SourceChosen(Control::kYSource, kDefaultYSource);
  SourceChosen(Control::kLeftSource, kDefaultLeftSource);
  view_.SetChoice(Control::kXSource, kDefaultXSource);
  view_.SetChoice(Control::kYSource, kDefaultYSource);
  view_.SetChoice(Control::kLeftSource, kDefaultLeftSource);
  PinBindAddress();
  Activate();
}

void WindowModel::SetPortClicked(const std::string& entryText) {
  RunGuarded([&] { SetPortSteps(entryText); },
             [this](const std::string& text) { ShowError(text); });
}

void WindowModel::SetPortSteps(const std::string& entryText) {
  const input::ConvertedInteger converted = input::ConvertInteger(entryText);
  // Only a text that is one whole number, and a number a UDP port can be, moves the service.
  if (converted.errorPosition != 0) return;
  if (converted.value < 0 || converted.value > 65535) return;
  const int port = converted.value;
  Deactivate();
  server_->SetDefaultPort(port);
  if (!server_->Bindings().empty()) server_->Bindings()[0].port = port;
  PinBindAddress();
  Activate();
  // The port really bound, so 0 shows the system's choice.
  view_.SetControlText(Control::kPort, std::to_string(server_->BoundPort()));
}

void WindowModel::Activate() {
  server_->SetActive(true);
  if (listenerObserver_) listenerObserver_(server_->BoundPort());
}

void WindowModel::Deactivate() {
  const bool wasActive = server_->Active();
  server_->SetActive(false);
  if (wasActive && listenerObserver_) listenerObserver_(0);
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

void WindowModel::MonitorToggled(bool on) { monitor_ = on; }

void WindowModel::CursorControlToggled(bool on) { cursor_.cursorControl = on; }

void WindowModel::SourceChosen(Control list, int index) {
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
      break;
  }
}

void WindowModel::ClearClicked() { log_.Clear(); }

void WindowModel::ReferenceClicked(Reference which) {
  bool& shown = shown_[static_cast<int>(which)];
  const bool first = !shown;
  shown = true;
  RunGuarded([&] { view_.ShowReferenceWindow(which, first); },
             [this](const std::string& text) { ShowError(text); });
}

void WindowModel::ShowScreenLine() {
  view_.SetControlText(Control::kScreen, ScreenLine(desktop_.MonitorCount(), desktop_.ScreenWidth(),
                                                    desktop_.ScreenHeight()));
}

void WindowModel::RefreshStatus() {
  RunGuarded([this] { RefreshSteps(); }, [this](const std::string& text) { ShowError(text); });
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

void WindowModel::DrainDatagrams() { server_->Drain(); }

void WindowModel::HandleDatagram(const std::uint8_t* bytes, std::size_t size,
                                 const std::string& peerIP, int peerPort) {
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
}

}  // namespace zeltrak::window
