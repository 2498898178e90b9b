#pragma once
// The small window of the tray's settings, opened from the main window: "Keep running in the
// tray" and "Start at login". A view of the window model, which decides and remembers.

#include <QWidget>

class QCheckBox;

namespace zeltrak::window {
class WindowModel;
}

namespace zeltrak::ui::qt {

class TraySettingsWindow final : public QWidget {
  Q_OBJECT

 public:
  TraySettingsWindow(window::WindowModel& model, bool trayPresent, QWidget* owner);
  // Shows it with the settings as they stand, raised and active.
  void ShowSettings();
  void SetTrayPresent(bool present);

 private:
  void Refresh();

  window::WindowModel& model_;
  QCheckBox* keepRunning_;
  QCheckBox* startAtLogin_;
  bool trayPresent_;
};

}  // namespace zeltrak::ui::qt
