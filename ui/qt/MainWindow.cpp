#include "ui/qt/MainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPalette>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

#include "ui/qt/ErrorBox.h"
#include "ui/qt/Fonts.h"
#include "ui/qt/LogTextArea.h"
#include "ui/qt/MappingsWindow.h"
#include "ui/qt/ReferenceWindow.h"
#include "ui/qt/TraySettingsWindow.h"
#include "ui/qt/SenderQuestion.h"
#include "ui/qt/SendersWindow.h"
#include "window/MappingsLayout.h"
#include "window/SendersLayout.h"

namespace zeltrak::ui::qt {

using window::Control;
using window::ControlKind;

// Notices a mouse wheel turned over any window of the program.
class WheelWatcher : public QObject {
 public:
  WheelWatcher(QObject* parent, window::WindowModel& model) : QObject(parent), model_(model) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel) model_.WheelTurned();
    return QObject::eventFilter(watched, event);
  }

 private:
  window::WindowModel& model_;
};

namespace {

QString Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A status value label grows with its text.
void FitValue(QLabel* label) { label->resize(label->sizeHint().width(), label->height()); }

}  // namespace

MainWindow::MainWindow(input::DesktopInput& desktop, osc::RegionalSettings settings,
                       window::WindowOptions options, QWidget* parent)
    : QWidget(parent) {
  setWindowTitle(Text(window::kMainWindowTitle));
  setFont(FontFor(window::Font::kWindow));
  BuildControls();

  logView_ = static_cast<LogTextArea*>(At(Control::kLog));
  window::WindowView& view = *this;
  model_ = std::make_unique<window::WindowModel>(view, *logView_, desktop, std::move(settings),
                                                 std::move(options));
  logView_->SetTimerDue([this] { model_->LogTimerDue(); });

  wheelWatcher_ = new WheelWatcher(this, *model_);
  BuildTrayControls();
  ConnectControls();

  // Senders: the button beside the Y list, and the question over the log's lower part.
  sendersButton_ = new QPushButton(Text(window::kSendersButtonText), At(Control::kFunctionGroup));
  sendersButton_->setGeometry(window::kSendersButtonLeft, window::kSendersButtonTop,
                              window::kSendersButtonWidth, window::kSendersButtonHeight);
  connect(sendersButton_, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { model_->SendersClicked(); }); });
  question_ = new SenderQuestion(this, [this](window::SenderDecision decision) {
    RunGuarded([this, decision] { model_->SenderAnswered(decision); });
  });

  statusTimer_ = new QTimer(this);
  statusTimer_->setInterval(window::kStatusIntervalMs);
  connect(statusTimer_, &QTimer::timeout, this, [this] { model_->RefreshStatus(); });
  statusTimer_->start();

  // Design size; the width is kept from the first resize on. Where the user left the window
  // last time, if that was remembered; else the system places it.
  resize(window::kMainWindowWidth, window::kMainWindowDesignHeight);
  if (const std::optional<window::WindowPlace> place = model_->RememberedPlace()) {
    move(place->left, place->top);
    resize(place->width, place->height);
  }
  DockGroups();

  model_->Start();
}

MainWindow::~MainWindow() {
  statusTimer_->stop();
  End();
  mappingsWindow_.reset();
}

void MainWindow::End() {
  if (!model_) return;
  if (!placeReported_) {
    placeReported_ = true;
    model_->WindowPlaced({x(), y(), width(), height()});
  }
  model_->End();
}

void MainWindow::BuildControls() {
  for (const window::ControlDesign& design : window::kMainWindowDesign) {
    QWidget* parent = this;
    if (design.kind != ControlKind::kGroup && design.control != Control::kLog &&
        design.control != Control::kClear) {
      parent = At(design.inFunctionGroup ? Control::kFunctionGroup : Control::kSourceGroup);
    }
    QWidget* widget = nullptr;
    switch (design.kind) {
      case ControlKind::kGroup:
        widget = new QGroupBox(Text(design.text), parent);
        break;
      case ControlKind::kCaption:
        widget = new QLabel(Text(design.text), parent);
        break;
      case ControlKind::kValue: {
        auto* label = new QLabel(parent);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ColourFor(window::kValueColour));
        label->setPalette(palette);
        widget = label;
        break;
      }
      case ControlKind::kButton:
        widget = new QPushButton(Text(design.text), parent);
        break;
      case ControlKind::kEntry:
        widget = new QLineEdit(Text(design.text), parent);
        break;
      case ControlKind::kCheckBox:
        widget = new QCheckBox(Text(design.text), parent);
        break;
      case ControlKind::kSourceList: {
        auto* list = new QComboBox(parent);
        for (const std::string_view item : window::kSourceItems) list->addItem(Text(item));
        list->setCurrentIndex(-1);  // nothing selected until the model chooses
        widget = list;
        break;
      }
      case ControlKind::kLog: {
        // Wraps at its width, a vertical scroll bar only.
        auto* log = new LogTextArea(parent);
        QPalette palette = log->palette();
        palette.setColor(QPalette::Text, ColourFor(window::kLogColour));
        log->setPalette(palette);
        log->SetPlainText(Text(window::kLogStartText));
        widget = log;
        break;
      }
    }
    if (design.font != window::Font::kWindow) widget->setFont(FontFor(design.font));
    if (design.kind != ControlKind::kGroup && design.kind != ControlKind::kLog) {
      widget->setGeometry(design.left, design.top, design.width, design.height);
    }
    // A source line's caption is as wide as its text.
    if (design.kind == ControlKind::kCaption && !design.inFunctionGroup) {
      widget->resize(widget->sizeHint().width(), design.height);
    }
    controls_[static_cast<std::size_t>(design.control)] = widget;
  }
  // Later controls lie in front where they overlap: "ASCII table" over "Keycodes", Clear over
  // the log.
  At(Control::kAsciiTable)->raise();
  At(Control::kClear)->raise();

  for (std::size_t i = 1; i < window::kTabOrder.size(); ++i) {
    setTabOrder(At(window::kTabOrder[i - 1]), At(window::kTabOrder[i]));
  }

  // Beside the designed controls, in a place of its own. Made after them, Tab reaches it after
  // Clear, so the designed order stays as it is; Alt+M reaches it at once.
  const window::MappingsButtonDesign& mappings = window::kMappingsButton;
  mappingsButton_ =
      new QPushButton(QStringLiteral("&") + Text(mappings.text), At(Control::kFunctionGroup));
  mappingsButton_->setAccessibleName(Text(mappings.text));
  mappingsButton_->setGeometry(mappings.left, mappings.top, mappings.width, mappings.height);
}

void MainWindow::ConnectControls() {
  window::WindowModel* const model = model_.get();
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(wheelWatcher_);

  connect(static_cast<QCheckBox*>(At(Control::kMonitor)), &QCheckBox::toggled, this,
          [model](bool on) { model->MonitorToggled(on); });
  connect(static_cast<QCheckBox*>(At(Control::kCursorControl)), &QCheckBox::toggled, this,
          [model](bool on) { model->CursorControlToggled(on); });
  for (const Control list : {Control::kXSource, Control::kYSource, Control::kLeftSource}) {
    connect(static_cast<QComboBox*>(At(list)), &QComboBox::currentIndexChanged, this,
            [model, list](int index) { model->SourceChosen(list, index); });
  }
  const auto onClick = [this](Control button, auto handler) {
    connect(static_cast<QPushButton*>(At(button)), &QPushButton::clicked, this,
            [handler] { RunGuarded(handler); });
  };
  onClick(Control::kSetPort, [this, model] {
    model->SetPortClicked(static_cast<QLineEdit*>(At(Control::kPortEntry))->text().toStdString());
  });
  onClick(Control::kClear, [model] { model->ClearClicked(); });
  onClick(Control::kKeycodes, [model] { model->ReferenceClicked(window::Reference::kKeycodes); });
  onClick(Control::kAsciiTable, [model] { model->ReferenceClicked(window::Reference::kAscii); });
  connect(mappingsButton_, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { ShowMappingsWindow(); }); });
}

void MainWindow::ShowMappingsWindow() {
  if (!mappingsWindow_) {
    mappingsWindow_ = std::make_unique<MappingsWindow>(model_->Mappings(), this);
  }
  mappingsWindow_->ShowMappings();
}

void MainWindow::BuildTrayControls() {
  QWidget* const group = At(Control::kFunctionGroup);
  for (const window::TrayControlDesign& design : window::kTrayDesign) {
    QWidget* widget = nullptr;
    switch (design.control) {
      case window::TrayControl::kStopSwitch:
        stopSwitch_ = new QCheckBox(Text(design.text), group);
        stopSwitch_->setToolTip(Text(window::kStopSwitchTip));
        widget = stopSwitch_;
        break;
      case window::TrayControl::kStopShortcut:
        stopShortcut_ = new QLineEdit(group);
        stopShortcut_->setToolTip(Text(window::kStopShortcutTip));
        stopShortcut_->setAccessibleName(QStringLiteral("Stop shortcut"));
        widget = stopShortcut_;
        break;
      case window::TrayControl::kTrayButton: {
        auto* button = new QPushButton(Text(design.text), group);
        connect(button, &QPushButton::clicked, this, [this] {
          if (traySettings_ == nullptr) {
            traySettings_ = new TraySettingsWindow(*model_, trayPresent_, this);
          }
          traySettings_->ShowSettings();
        });
        widget = button;
        break;
      }
    }
    widget->setGeometry(design.left, design.top, design.width, design.height);
  }
  // Typed shortcuts count on Return or when the entry is left; an unchanged text is no change.
  connect(stopShortcut_, &QLineEdit::editingFinished, this, [this] {
    RunGuarded([this] { model_->StopShortcutEntered(stopShortcut_->text().toStdString()); });
  });
  connect(stopSwitch_, &QCheckBox::toggled, this,
          [this](bool on) { RunGuarded([this, on] { model_->StopShortcutSwitched(on); }); });
}

void MainWindow::ShowStopShortcut(const std::string& text, bool on) {
  // Built after the model: its first call comes from Start, once they exist.
  if (stopShortcut_ == nullptr) return;
  stopShortcut_->setText(QString::fromStdString(text));
  stopSwitch_->setChecked(on);
  stopShortcut_->setEnabled(on);
}

void MainWindow::ShowNote(const std::string& utf8) {
  At(Control::kCursorControl)->setToolTip(QString::fromStdString(utf8));
}

void MainWindow::SetTrayPresent(bool present) {
  trayPresent_ = present;
  if (traySettings_ != nullptr) traySettings_->SetTrayPresent(present);
}

void MainWindow::ShowFromTray() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing hides the window only where the tray's icon and its Quit remain. Only the user's
  // close (from the window manager) hides: the closes of the application's quit (the tray's
  // Quit, a signal) must go through, or Qt would call the quit off.
  if (trayPresent_ && model_->KeepRunning() && event->spontaneous()) {
    hide();
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
  // With a tray the program does not end with its last window (a reference window closed while
  // this one is hidden must not end it): closing this one ends it.
  if (trayPresent_) QCoreApplication::quit();
}

void MainWindow::SetReferenceWindows(KeycodesWindow* keycodes, AsciiWindow* ascii) {
  keycodes_ = keycodes;
  ascii_ = ascii;
}

void MainWindow::SetControlText(Control control, const std::string& utf8) {
  QWidget* const widget = At(control);
  const QString text = QString::fromStdString(utf8);
  if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
    entry->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
    FitValue(label);
  }
}

void MainWindow::SetSwitch(Control control, bool on) {
  if (auto* box = qobject_cast<QCheckBox*>(At(control))) box->setChecked(on);
}

void MainWindow::SetChoice(Control control, int index) {
  if (auto* list = qobject_cast<QComboBox*>(At(control))) list->setCurrentIndex(index);
}

void MainWindow::ShowErrorBox(const std::string& text) { ShowFinalErrorBox(text); }

void MainWindow::ShowReferenceWindow(window::Reference which, bool firstShow) {
  ReferenceWindow* const shown =
      which == window::Reference::kKeycodes ? static_cast<ReferenceWindow*>(keycodes_) : ascii_;
  if (shown != nullptr) shown->ShowReference(firstShow);
}

void MainWindow::WakeForDatagrams() {
  // From the receive thread: a queued call, dropped if the window is gone by then.
  QMetaObject::invokeMethod(
      this, [this] { model_->DrainDatagrams(); }, Qt::QueuedConnection);
}

void MainWindow::WatchSockets(const std::vector<std::intptr_t>& handles, bool watch) {
  const bool same =
      std::equal(handles.begin(), handles.end(), socketNotifiers_.begin(), socketNotifiers_.end(),
                 [](std::intptr_t handle, const QSocketNotifier* notifier) {
                   return handle == notifier->socket();
                 });
  if (!same) {
    // The watch may end inside a notifier's own signal (a handler that stops the listener):
    // the old ones go once it has returned.
    for (QSocketNotifier* notifier : socketNotifiers_) {
      notifier->setEnabled(false);
      notifier->deleteLater();
    }
    socketNotifiers_.clear();
    for (const std::intptr_t handle : handles) {
      auto* notifier = new QSocketNotifier(handle, QSocketNotifier::Read, this);
      connect(notifier, &QSocketNotifier::activated, this, [this] { model_->DrainDatagrams(); });
      socketNotifiers_.push_back(notifier);
    }
  }
  for (QSocketNotifier* notifier : socketNotifiers_) notifier->setEnabled(watch);
}

void MainWindow::ShowSenderQuestion(const std::string& question, const std::string& more) {
  question_->Show(question, more);
  question_->Dock(width(), height());
}

bool MainWindow::OwnWindowActive() const {
  // A window drawn nowhere (the offscreen platform, where Zeltrak steers a desktop it has no
  // window on) never has that desktop's keyboard focus, whatever Qt calls active there.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
  // Any window of the program: the main window, the reference windows, the Senders window,
  // an error box.
  return QApplication::activeWindow() != nullptr || QApplication::activeModalWidget() != nullptr;
}

void MainWindow::ShowSendersWindow() {
  if (senders_ == nullptr) {
    senders_ = new SendersWindow(*model_, this);
  } else {
    senders_->Refresh();
  }
  senders_->show();
  senders_->raise();
  senders_->activateWindow();
}

void MainWindow::SendersChanged() {
  if (senders_ != nullptr) senders_->Refresh();
}

void MainWindow::DockGroups() {
  const int width = this->width();
  At(Control::kSourceGroup)->setGeometry(0, 0, width, window::kSourceGroupHeight);
  At(Control::kFunctionGroup)
      ->setGeometry(0, window::kSourceGroupHeight, width, window::kFunctionGroupHeight);
  At(Control::kLog)
      ->setGeometry(0, window::kLogTop, width, std::max(0, height() - window::kLogTop));
  if (question_ != nullptr) question_->Dock(width, height());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RunGuarded([this] { KeepWidth(); });
  DockGroups();
}

void MainWindow::KeepWidth() {
  // The outer width counts the frame; without a window manager there is none.
  const int frameExtra = frameGeometry().width() - width();
  const int wanted = window::kMainWindowWidth - frameExtra;
  if (width() != wanted) resize(wanted, height());
}

}  // namespace zeltrak::ui::qt
