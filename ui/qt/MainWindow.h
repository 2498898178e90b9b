#pragma once
// The main window on Qt: a view of the window model. It builds the designed controls, passes
// every user event to the model and shows what the model says; the model decides.

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "osc/RegionalSettings.h"
#include "window/Layout.h"
#include "window/TrayLayout.h"
#include "window/WindowModel.h"
#include "window/WindowView.h"

class QPushButton;
class QSocketNotifier;
class QTimer;
class QCheckBox;
class QLineEdit;

namespace zeltrak::input {
class DesktopInput;
}

namespace zeltrak::ui::qt {

class AsciiWindow;
class KeycodesWindow;
class SenderQuestion;
class SendersWindow;
class LogTextArea;
class TraySettingsWindow;
class MappingsWindow;
class WheelWatcher;
struct MainWindowAccess;

class MainWindow final : public QWidget, private window::WindowView {
  Q_OBJECT

 public:
  // The model's start-up runs inside; an error in it goes to the error box and construction
  // goes on.
  MainWindow(input::DesktopInput& desktop, osc::RegionalSettings settings,
             window::WindowOptions options = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The reference windows opened by "Keycodes" and "ASCII table".
  void SetReferenceWindows(KeycodesWindow* keycodes, AsciiWindow* ascii);

  // The program ends: stops listening and releases what Zeltrak holds on the desktop.
  void End();

  // The model, for the tray icon and the stop shortcut, which are views of it as well.
  window::WindowModel& Model() { return *model_; }
  // Whether a tray shows Zeltrak's icon: only then may closing the window keep it running.
  void SetTrayPresent(bool present);
  // Shown again from the tray: as the user left it, raised and active.
  void ShowFromTray();
  // Opens the Mappings window, or brings the open one to the top (its button, the tray).
  void ShowMappingsWindow();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  friend struct MainWindowAccess;
  friend struct SendersAccess;

  // window::WindowView
  void SetControlText(window::Control control, const std::string& utf8) override;
  void SetSwitch(window::Control control, bool on) override;
  void SetChoice(window::Control control, int index) override;
  void ShowErrorBox(const std::string& text) override;
  void ShowReferenceWindow(window::Reference which, bool firstShow) override;
  void WakeForDatagrams() override;
  bool CanWatchSockets() const override { return true; }
  void WatchSockets(const std::vector<std::intptr_t>& handles, bool watch) override;
  void ShowStopShortcut(const std::string& text, bool on) override;
  void ShowNote(const std::string& utf8) override;
  void ShowSenderQuestion(const std::string& question, const std::string& more) override;
  bool OwnWindowActive() const override;
  void ShowSendersWindow() override;
  void SendersChanged() override;

  // The stop shortcut's row and the tray button (window/TrayLayout.h).
  void BuildTrayControls();
  void BuildControls();
  void ConnectControls();
  // Keeps the outer width at its designed value; only the height follows the user.
  void KeepWidth();
  void DockGroups();
  QWidget* At(window::Control control) const {
    return controls_[static_cast<std::size_t>(control)];
  }

  std::array<QWidget*, window::kControlCount> controls_{};
  LogTextArea* logView_ = nullptr;  // the log's control, a child of the window
  QTimer* statusTimer_;
  WheelWatcher* wheelWatcher_;
  KeycodesWindow* keycodes_ = nullptr;
  AsciiWindow* ascii_ = nullptr;
  // Watches on the UDP sockets the GUI thread reads while it keeps up (children of the window).
  std::vector<QSocketNotifier*> socketNotifiers_;
  std::unique_ptr<window::WindowModel> model_;
  // Made at its first show; gone before the model it reads.
  std::unique_ptr<MappingsWindow> mappingsWindow_;
  QPushButton* mappingsButton_ = nullptr;
  bool placeReported_ = false;
  QCheckBox* stopSwitch_ = nullptr;
  QLineEdit* stopShortcut_ = nullptr;
  TraySettingsWindow* traySettings_ = nullptr;
  bool trayPresent_ = false;
  QPushButton* sendersButton_ = nullptr;
  SenderQuestion* question_ = nullptr;
  SendersWindow* senders_ = nullptr;
};

}  // namespace zeltrak::ui::qt
