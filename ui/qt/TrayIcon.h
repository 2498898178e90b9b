#pragma once
// Zeltrak's icon in the tray (StatusNotifierItem where the desktop has a watcher, else the X11
// tray protocol): its look says whether Zeltrak listens and whether Cursorcontrol is on, its
// tooltip the port and the sender last seen; its menu shows the window, switches
// Cursorcontrol, opens the mappings and quits. A view of the window model's tray state.

#include <QObject>
#include <functional>
#include <optional>

#include "window/TrayState.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace zeltrak::ui::qt {

class MainWindow;

class TrayIcon final : public QObject {
  Q_OBJECT

 public:
  // Shows the icon at once; the model's tray state drives it from now on.
  explicit TrayIcon(MainWindow& mainWindow);
  ~TrayIcon() override;

  // Whether the desktop shows a tray now.
  static bool Available();

  // What "Mappings" opens; until one is connected, the item is there but disabled.
  void SetMappingsHook(std::function<void()> open);

  QMenu& Menu() { return *menu_; }

 private:
  void Show(const window::TrayState& state);

  MainWindow& mainWindow_;
  QSystemTrayIcon* icon_;
  QMenu* menu_;
  QAction* cursorControl_;
  QAction* mappings_;
  std::function<void()> openMappings_;
  std::optional<window::TrayLook> lookShown_;
};

}  // namespace zeltrak::ui::qt
