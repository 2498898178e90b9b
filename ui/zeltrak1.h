#pragma once
// The main window: where datagrams come from, the settings the datagram handler reads when it
// runs, the status lines and the monitor log. It owns the UDP service, the timer and the
// argument slots.

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "osc/ArgumentSlots.h"
#include "osc/DatagramWalker.h"
#include "osc/RegionalSettings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace zeltrak::input {
class DesktopInput;
}
namespace zeltrak::net {
class UDPServer;
}

namespace zeltrak::ui {

class MonitorLog;
class TForm1;
class TForm2;
class WheelWatcher;

// The outer width the window always keeps.
inline constexpr int kMainWindowWidth = 350;

struct MainFormOptions {
  int defaultPort = 7000;  // the service's designed default port
  // One local IPv4 address to listen on; empty for all local addresses. Set Port keeps it.
  std::string bindAddress;
  bool cursorControl = false;  // "Cursorcontrol" ticked at start
  bool monitor = true;         // "OSCMonitor" ticked at start
  // Decides which senders' datagrams are handled; none handles all.
  std::function<bool(std::uint32_t address)> senderCheck;
};

class TUDPMainForm : public QWidget {
  Q_OBJECT

 public:
  // FormCreate runs inside; an error in it goes to the error box and construction goes on.
  TUDPMainForm(input::DesktopInput& desktop, osc::RegionalSettings settings,
               MainFormOptions options = {}, QWidget* parent = nullptr);
  ~TUDPMainForm() override;

  // The reference windows opened by "Keycodes" and "ASCII table".
  void SetReferenceWindows(TForm1* keycodes, TForm2* ascii);

  void FormCreate();
  void FormResize();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Timer1Timer();
  // One datagram: exactly its bytes and the sender.
  void UDPServerUDPRead(const std::uint8_t* bytes, std::size_t size, const std::string& peerIP,
                        int peerPort);
  // After each drained batch: pushes the batch's desktop requests out and hands its trace
  // lines to the log.
  void EndOfBatch();

  // Group "Source "
  QGroupBox* SourceGroupBox;
  QLabel* HostNameLabel;
  QLabel* HostName;
  QLabel* HostAddressLabel;
  QLabel* HostAddress;
  QLabel* PortLabel;
  QLabel* Port;
  QLabel* BufferSizeLabel;
  QLabel* BufferSize;
  QLabel* Label1;
  QLabel* LaScreen;
  QLabel* Label5;
  QLabel* LaMouse;
  // Group "Function "
  QGroupBox* GroupBox1;
  QPushButton* Button3;
  QLineEdit* Edit1;
  QCheckBox* ChCursor;
  QCheckBox* chOSCMon;
  QLabel* Label2;
  QComboBox* CoX;
  QLabel* Label3;
  QComboBox* CoY;
  QLabel* Label4;
  QComboBox* coLeft;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label10;
  QPushButton* Button4;
  QPushButton* Button2;
  // The monitor log and its Clear button
  QPlainTextEdit* UDPMemo;
  QPushButton* Button1;
  // Components without a window
  net::UDPServer* UDPServer;
  QTimer* Timer1;

  osc::ArgumentSlots Slots;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class MonitorSink;
  class CommandStage;

  void BuildSourceGroup();
  void BuildFunctionGroup();
  void DockGroups();
  // Reads the cursor for the status line; false when the tick must stop here.
  bool ReadCursorForStatus(std::int32_t& coordinate, bool wantX);
  // With a bind address, the first binding listens on it (also after Set Port, since
  // deactivation clears the bindings' addresses).
  void PinBindAddress();

  input::DesktopInput* desktop_;
  osc::DatagramWalker walker_;
  std::unique_ptr<MonitorLog> log_;
  WheelWatcher* wheelWatcher_;
  TForm1* keycodes_ = nullptr;
  TForm2* ascii_ = nullptr;
  std::string bindAddress_;
  // Set once a refused cursor read was reported, so a lasting refusal shows one box only.
  bool cursorFailureReported_ = false;
};

}  // namespace zeltrak::ui
