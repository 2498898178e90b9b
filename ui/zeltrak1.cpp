#include "ui/zeltrak1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "input/CommandStage.h"
#include "input/ConvertInteger.h"
#include "input/CursorCommand.h"
#include "input/DesktopInput.h"
#include "net/UDPServer.h"
#include "osc/DatagramStream.h"
#include "ui/ErrorBox.h"
#include "ui/Fonts.h"
#include "ui/LogMemo.h"
#include "ui/MonitorLog.h"
#include "ui/StatusRefresh.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace zeltrak::ui {
namespace {

constexpr int kSourceHeight = 112;
constexpr int kFunctionHeight = 241;

QLabel* MakeLabel(QWidget* parent, const char* text, int left, int top, int width, int height) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setGeometry(left, top, width, height);
  return label;
}

// A value label: maroon, and as wide as its text.
QLabel* MakeValueLabel(QWidget* parent, int top) {
  auto* label = new QLabel(parent);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kValueColour);
  label->setPalette(palette);
  label->setGeometry(200, top, 0, 13);
  return label;
}

// One line of the source group: a caption as wide as its text, and its value label.
void MakeSourceLine(QWidget* parent, const char* caption, int top, int width, QLabel*& captionLabel,
                    QLabel*& valueLabel) {
  captionLabel = MakeLabel(parent, caption, 12, top, width, 13);
  captionLabel->resize(captionLabel->sizeHint().width(), 13);
  valueLabel = MakeValueLabel(parent, top);
}

void SetValueText(QLabel* label, const std::string& text) {
  label->setText(QString::fromStdString(text));
  label->resize(label->sizeHint().width(), 13);
}

QComboBox* MakeSourceList(QWidget* parent, int top) {
  auto* list = new QComboBox(parent);
  for (const std::string_view item : input::kSourceNames) {
    list->addItem(QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size())));
  }
  list->setCurrentIndex(-1);  // nothing selected until FormCreate chooses
  list->setGeometry(88, top, 129, 21);
  return list;
}

}  // namespace

// Trace lines go to the log only while "OSCMonitor" is ticked at the moment each is due.
class TUDPMainForm::MonitorSink {
 public:
  MonitorSink(QCheckBox& monitorBox, MonitorLog& log) : monitorBox_(monitorBox), log_(log) {}
  bool MonitorOn() { return monitorBox_.isChecked(); }
  void WriteLine(std::string_view line) { log_.AddLine(line); }

 private:
  QCheckBox& monitorBox_;
  MonitorLog& log_;
};

// Every message goes to the commands with the settings as they stand right now.
class TUDPMainForm::CommandStage {
 public:
  CommandStage(TUDPMainForm& form, input::DesktopInput& desktop) : form_(form), desktop_(desktop) {}
  void HandleMessage(std::string_view upperAddress, const osc::ArgumentSlots& argumentSlots,
                     const osc::MessageCounts& counts) {
    const input::CursorSettings settings{form_.ChCursor->isChecked(), form_.CoX->currentIndex(),
                                         form_.CoY->currentIndex(), form_.coLeft->currentIndex()};
    input::ApplyCommands(upperAddress, argumentSlots, counts, settings, desktop_);
  }

 private:
  TUDPMainForm& form_;
  input::DesktopInput& desktop_;
};

TUDPMainForm::TUDPMainForm(input::DesktopInput& desktop, osc::RegionalSettings settings,
                           MainFormOptions options, QWidget* parent)
    : QWidget(parent),
      desktop_(&desktop),
      walker_(std::move(settings)),
      bindAddress_(std::move(options.bindAddress)) {
  setWindowTitle(QStringLiteral("Zeltrak"));
  setFont(WindowFont());

  BuildSourceGroup();
  BuildFunctionGroup();
  ChCursor->setChecked(options.cursorControl);
  chOSCMon->setChecked(options.monitor);

  UDPMemo = new LogMemo(this);
  UDPMemo->setFont(LogFont());
  {
    QPalette palette = UDPMemo->palette();
    palette.setColor(QPalette::Text, kLogColour);
    UDPMemo->setPalette(palette);
  }
  UDPMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  UDPMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  UDPMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  UDPMemo->setPlainText(QStringLiteral(" \n"));
  log_ = std::make_unique<MonitorLog>(*UDPMemo);

  Button1 = new QPushButton(QStringLiteral("Clear"), this);
  Button1->setGeometry(255, 360, 59, 17);
  Button1->raise();  // in front of the log

  // Tab order: the log, the function group's controls in their designed order, then Clear.
  QWidget* const tabOrder[] = {UDPMemo, Button3,  Edit1,   ChCursor, CoX,    CoY,
                               coLeft,  chOSCMon, Button2, Button4,  Button1};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  UDPServer = new net::UDPServer(this);
  UDPServer->SetDefaultPort(options.defaultPort);
  UDPServer->SetOnUDPRead(
      [this](const std::uint8_t* bytes, std::size_t size, const std::string& peerIP, int peerPort) {
        UDPServerUDPRead(bytes, size, peerIP, peerPort);
      });
  UDPServer->SetOnBatchEnd([this] { EndOfBatch(); });
  // Commands go before the log: its takes give way to datagrams that are waiting.
  log_->SetInputWaiting([server = UDPServer] { return server->Waiting(); });
  UDPServer->SetSenderCheck(std::move(options.senderCheck));

  wheelWatcher_ = new WheelWatcher(this);
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(wheelWatcher_);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded([this] { Timer1Timer(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button3Click(); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button4Click(); }); });
  Timer1->start();

  // Design size; the width is set by FormResize from the first resize on.
  resize(kMainWindowWidth, 696);
  DockGroups();

  RunGuarded([this] { FormCreate(); });
}

TUDPMainForm::~TUDPMainForm() {
  Timer1->stop();
  UDPServer->SetOnBatchEnd(nullptr);
  UDPServer->SetOnUDPRead(nullptr);
}

void TUDPMainForm::BuildSourceGroup() {
  SourceGroupBox = new QGroupBox(QStringLiteral("Source "), this);
  MakeSourceLine(SourceGroupBox, "Host name:", 16, 51, HostNameLabel, HostName);
  MakeSourceLine(SourceGroupBox, "Host address:", 32, 64, HostAddressLabel, HostAddress);
  MakeSourceLine(SourceGroupBox, "Port:", 48, 22, PortLabel, Port);
  MakeSourceLine(SourceGroupBox, "Buffer size", 64, 51, BufferSizeLabel, BufferSize);
  MakeSourceLine(SourceGroupBox, "ScreenSize", 80, 52, Label1, LaScreen);
  MakeSourceLine(SourceGroupBox, "Mouse", 94, 32, Label5, LaMouse);
}

void TUDPMainForm::BuildFunctionGroup() {
  GroupBox1 = new QGroupBox(QStringLiteral("Function "), this);

  Button3 = new QPushButton(QStringLiteral("Set Port"), GroupBox1);
  Button3->setGeometry(8, 24, 75, 22);
  Edit1 = new QLineEdit(QStringLiteral("Edit1"), GroupBox1);
  Edit1->setGeometry(88, 24, 89, 21);
  ChCursor = new QCheckBox(QStringLiteral("Cursorcontrol"), GroupBox1);
  ChCursor->setGeometry(200, 16, 121, 17);
  chOSCMon = new QCheckBox(QStringLiteral("OSCMonitor"), GroupBox1);
  chOSCMon->setGeometry(200, 32, 97, 17);
  chOSCMon->setChecked(true);

  Label2 = MakeLabel(GroupBox1, "X-Coordinate", 10, 74, 73, 16);
  CoX = MakeSourceList(GroupBox1, 72);
  Label3 = MakeLabel(GroupBox1, "Y-Coordinate", 10, 106, 75, 16);
  CoY = MakeSourceList(GroupBox1, 104);
  Label4 = MakeLabel(GroupBox1, "Mouse-Down", 10, 138, 75, 16);
  coLeft = MakeSourceList(GroupBox1, 136);
  for (QLabel* label : {Label2, Label3, Label4}) label->setFont(ArialFont13());

  Label6 = MakeLabel(GroupBox1,
                     "Use Message /CURSOR and up to three parameters to control Cursorposition", 8,
                     168, 322, 11);
  Label7 =
      MakeLabel(GroupBox1, "and left Mousebutton. /CURSOR/X and /CURSOR/Y allow to control cursor",
                8, 181, 311, 11);
  Label8 =
      MakeLabel(GroupBox1, "with single float parameters. Other commands: /CURSOR/LEFT with float ",
                8, 194, 302, 11);
  Label9 =
      MakeLabel(GroupBox1, "numeric parameter; /CURSOR/LEFT/UP; CURSOR/LEFT/DOWN", 8, 208, 268, 11);
  Label10 = MakeLabel(GroupBox1, "Keyboard /KEY/DOWN/65 /KEY/UP/65", 8, 221, 159, 11);
  for (QLabel* label : {Label6, Label7, Label8, Label9, Label10}) label->setFont(SmallFont9());

  Button2 = new QPushButton(QStringLiteral("Keycodes"), GroupBox1);
  Button2->setGeometry(248, 221, 65, 14);
  Button4 = new QPushButton(QStringLiteral("ASCII table"), GroupBox1);
  Button4->setGeometry(176, 221, 75, 14);
  Button4->raise();  // the two overlap by three pixels; this one is in front
}

void TUDPMainForm::SetReferenceWindows(TForm1* keycodes, TForm2* ascii) {
  keycodes_ = keycodes;
  ascii_ = ascii;
}

void TUDPMainForm::DockGroups() {
  const int width = this->width();
  SourceGroupBox->setGeometry(0, 0, width, kSourceHeight);
  GroupBox1->setGeometry(0, kSourceHeight, width, kFunctionHeight);
  const int memoTop = kSourceHeight + kFunctionHeight;
  UDPMemo->setGeometry(0, memoTop, width, std::max(0, height() - memoTop));
}

void TUDPMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RunGuarded([this] { FormResize(); });
  DockGroups();
}

void TUDPMainForm::FormCreate() {
  SetValueText(HostName, net::UDPServer::LocalHostName());
  // Listening on one address, that address is the one to send to.
  SetValueText(HostAddress, bindAddress_.empty() ? net::UDPServer::LocalAddress() : bindAddress_);
  SetValueText(Port, std::to_string(UDPServer->DefaultPort()));
  Edit1->setText(QString::number(UDPServer->DefaultPort()));
  SetValueText(BufferSize, std::to_string(UDPServer->BufferSize()));
  SetValueText(LaScreen, ScreenLine(desktop_->MonitorCount(), desktop_->ScreenWidth(),
                                    desktop_->ScreenHeight()));
  CoX->setCurrentIndex(0);
  CoY->setCurrentIndex(1);
  coLeft->setCurrentIndex(5);
  PinBindAddress();
  UDPServer->SetActive(true);
}

void TUDPMainForm::FormResize() {
  // The outer width counts the frame; without a window manager there is none.
  const int frameExtra = frameGeometry().width() - width();
  const int wanted = kMainWindowWidth - frameExtra;
  if (width() != wanted) resize(wanted, height());
}

void TUDPMainForm::Button1Click() { log_->Clear(); }

void TUDPMainForm::Button2Click() {
  if (keycodes_ != nullptr) keycodes_->ShowReference();
}

void TUDPMainForm::Button4Click() {
  if (ascii_ != nullptr) ascii_->ShowReference();
}

void TUDPMainForm::Button3Click() {
  const input::ConvertedInteger converted = input::ConvertInteger(Edit1->text().toStdString());
  // Only a text that is one whole number, and a number a UDP port can be, moves the service.
  if (converted.errorPosition != 0) return;
  if (converted.value < 0 || converted.value > 65535) return;
  const int port = converted.value;
  UDPServer->SetActive(false);
  UDPServer->SetDefaultPort(port);
  if (!UDPServer->Bindings().empty()) UDPServer->Bindings()[0].port = port;
  PinBindAddress();
  UDPServer->SetActive(true);
  // The port really bound, so 0 shows the system's choice.
  SetValueText(Port, std::to_string(UDPServer->BoundPort()));
}

bool TUDPMainForm::ReadCursorForStatus(std::int32_t& coordinate, bool wantX) {
  const input::CursorReading reading = desktop_->ReadCursorPos();
  if (reading.ok) {
    coordinate = wantX ? reading.position.x : reading.position.y;
    return true;
  }
  // A refusal that lasts (a locked desktop, for hours) is reported once, not every second.
  if (cursorFailureReported_) return false;
  cursorFailureReported_ = true;
  throw std::runtime_error(SystemErrorText(reading.errorCode, reading.errorMessage));
}

void TUDPMainForm::Timer1Timer() {
  SetValueText(LaScreen, ScreenLine(desktop_->MonitorCount(), desktop_->ScreenWidth(),
                                    desktop_->ScreenHeight()));
  const int wheel = (desktop_->MouseWheelPresent() || wheelWatcher_->WheelSeen()) ? 1 : 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  // Two reads, as the line shows X and Y of two moments.
  if (!ReadCursorForStatus(x, true)) return;
  if (!ReadCursorForStatus(y, false)) return;
  cursorFailureReported_ = false;
  SetValueText(LaMouse, MouseLine(wheel, x, y));
}

void TUDPMainForm::UDPServerUDPRead(const std::uint8_t* bytes, std::size_t size,
                                    const std::string& peerIP, int peerPort) {
  osc::DatagramStream stream(bytes, size);
  MonitorSink sink(*chOSCMon, *log_);
  CommandStage stage(*this, *desktop_);
  walker_.Walk(stream, osc::Sender{peerIP, peerPort}, Slots, sink, stage);
}

void TUDPMainForm::EndOfBatch() {
  // One flush for all datagrams drained together: the desktop gets their requests at once.
  desktop_->Flush();
  log_->Schedule();
}

void TUDPMainForm::PinBindAddress() {
  if (bindAddress_.empty()) return;
  std::vector<net::UDPBinding>& bindings = UDPServer->Bindings();
  if (bindings.empty()) {
    bindings.push_back(net::UDPBinding{bindAddress_, UDPServer->DefaultPort()});
  } else {
    bindings[0].ip = bindAddress_;
  }
}

}  // namespace zeltrak::ui
