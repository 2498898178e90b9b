#pragma once
// The main window on Windows: plain user32 controls built from the designed layout, scaled for
// the monitor's DPI. It passes every user event to the window model and shows what the model
// says; it decides nothing itself.

#include <windows.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/StopShortcut.h"
#include "ui/win32/LogTextWindow.h"
#include "ui/win32/NotifyIcon.h"
#include "ui/win32/MappingsWindow.h"
#include "ui/win32/ReferenceWindow.h"
#include "ui/win32/SendersWindow.h"
#include "window/Layout.h"
#include "window/TrayLayout.h"
#include "window/WindowView.h"

namespace zeltrak::window {
class WindowModel;
}

namespace zeltrak::ui::win32 {

class MainWindow final : public window::WindowView {
 public:
  explicit MainWindow(HINSTANCE instance);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  window::LogView& Log() { return *log_; }
  HWND Handle() const { return window_; }

  // The model the events go to; set before Start, kept until the window is gone.
  void Attach(window::WindowModel& model);
  // Shows the window and runs the message loop until it is closed, the session ends or
  // PostQuitMessage is called.
  void Run(int showCommand);

  void SetControlText(window::Control control, const std::string& utf8) override;
  void SetSwitch(window::Control control, bool on) override;
  void SetChoice(window::Control control, int index) override;
  void ShowErrorBox(const std::string& text) override;
  void ShowReferenceWindow(window::Reference which, bool firstShow) override;
  void WakeForDatagrams() override;
  void ShowStopShortcut(const std::string& text, bool on) override;

  // The model's grab hook: registers the stop shortcut as a hot key of this window (with every
  // further modifier, as Zeltrak may hold one), or none; returns why it failed, or "".
  std::string GrabStopShortcut(const std::optional<input::StopShortcut>& shortcut);
  // Adds the icon to the notification area, after Attach; false where there is none.
  bool AddTrayIcon();
  // What "Mappings" of the icon's menu opens; until one is connected, it is greyed.
  void SetMappingsHook(std::function<void()> open) { openMappings_ = std::move(open); }
  void ShowSenderQuestion(const std::string& question, const std::string& more) override;
  bool OwnWindowActive() const override;
  void ShowSendersWindow() override;
  void SendersChanged() override;
  // Opens the Mappings window, or brings it to the top (its button, the tray).
  void ShowMappingsWindow();

 private:
  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);
  // Runs a model call; an error escaping it goes to the error box.
  template <typename Call>
  void Guarded(Call&& call);

  void PlaceAsRemembered();
  // Once, as the window closes or the session ends: the model remembers it.
  void ReportPlace();
  void CreateControls(HINSTANCE instance);
  void ApplyDpi(int dpi);
  void PlaceControls();
  // The Senders button and the question over the log's lower part (window/SendersLayout.h).
  void CreateSendersControls(HINSTANCE instance);
  void PlaceSendersControls(int clientWidth, int clientHeight);
  bool OnSendersCommand(int id, int code);
  int TextWidth(window::Control control) const;
  // A caption of the function group whose text is wider than its box in the font that stands
  // in for the designed one (Wine has no "Small Fonts") gets a smaller size of it, the largest
  // that fits.
  void FitCaptions();
  bool MoveFocusByTab(HWND focus, bool backwards);
  HWND Of(window::Control control) const { return controls_[static_cast<std::size_t>(control)]; }
  int Scaled(int length) const;
  HWND OfTray(window::TrayControl control) const {
    return trayControls_[static_cast<std::size_t>(control)];
  }
  void CreateTrayControls(HINSTANCE instance);
  void PlaceTrayControls();
  void OnTrayControl(window::TrayControl control, int code);
  void ShowTrayMenu();
  void ShowTraySettingsMenu();
  void UnregisterStopShortcut();
  // Ends the program from the icon's Quit: as a close without keep-running.
  void Quit();

  HWND window_ = nullptr;
  window::WindowModel* model_ = nullptr;
  std::array<HWND, window::kControlCount> controls_{};
  std::array<HFONT, 4> fonts_{};  // by window::Font
  std::array<HFONT, window::kControlCount> fitted_{};  // by control, where FitCaptions made one
  std::unique_ptr<LogTextWindow> log_;
  std::unique_ptr<ReferenceWindow> keycodes_;
  std::unique_ptr<ReferenceWindow> ascii_;
  HINSTANCE instance_ = nullptr;
  HWND sendersButton_ = nullptr;
  HWND questionPanel_ = nullptr;
  HWND questionText_ = nullptr;
  HWND questionMore_ = nullptr;
  HWND allow_ = nullptr;
  HWND deny_ = nullptr;
  std::unique_ptr<SendersWindow> senders_;
  HWND mappingsButton_ = nullptr;
  std::unique_ptr<MappingsWindow> mappings_;  // made at its first show
  int dpi_ = 96;
  std::atomic<bool> wakePosted_{false};
  bool ended_ = false;
  bool placeReported_ = false;
  std::array<HWND, window::kTrayControlCount> trayControls_{};
  std::unique_ptr<NotifyIcon> notifyIcon_;
  std::vector<int> hotKeyIds_;
  std::function<void()> openMappings_;
};

}  // namespace zeltrak::ui::win32
