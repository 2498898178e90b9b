#pragma once
// The Mappings window on Windows: the addresses seen since start and the mappings, in two list
// views, and an editor for one mapping below them. A thin view over window::MappingsModel: it
// reads the model's lists (polling their versions four times a second while shown, so a flood
// costs it nothing) and passes every change the user makes to the model, which saves it.
// Closing it hides it; the main window shows it again.

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "locale/UserLanguage.h"
#include "window/MappingFields.h"
#include "window/MappingsModel.h"

namespace zeltrak::ui::win32 {

class MappingsWindow {
 public:
  // `showError` shows an error that escaped a model call, as the main window's error box. At
  // its first show it stands beside `beside` (the main window), where the screen has room.
  MappingsWindow(HINSTANCE instance, window::MappingsModel& model, HWND beside,
                 std::function<void(const std::string&)> showError);
  ~MappingsWindow();
  MappingsWindow(const MappingsWindow&) = delete;
  MappingsWindow& operator=(const MappingsWindow&) = delete;

  // Shows it with the model's lists as they stand, or brings it to the top.
  void Show();
  HWND Handle() const { return window_; }
  // For the message loop: keyboard navigation (Tab, mnemonics, Escape) of this window's
  // controls. True when the message was taken.
  bool TakeDialogMessage(MSG& message);

 private:
  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(HINSTANCE instance);
  void ApplyDpi(int dpi);
  HWND Of(int id) const;
  void OnCommand(int id, int code);
  LRESULT OnNotify(const NMHDR& header);
  void Hide();
  void PlaceBeside();

  // Brings the lists up to the model's versions; `force` redraws them whatever the versions.
  void Refresh(bool force);
  void RefreshSeen();
  void RefreshMappings();
  void RefreshPresets();
  void ShowNote();
  void ShowFieldsOfAction();
  void FillEditor(const input::MappingDefinition& mapping);
  window::MappingForm ReadEditor() const;
  std::optional<std::size_t> SelectedMapping() const;
  void SelectMapping(std::size_t index);
  void UpdateButtons();

  void AddClicked();
  void ChangeClicked();
  void SwitchClicked();
  void RemoveClicked();
  void LoadPresetClicked();
  // The text of a refused change, or of an editor field without a number, until the next
  // change; none shows the model's note on the file.
  void SetRefusal(std::optional<std::string> text);
  template <typename Call>
  void Guarded(Call&& call);

  window::MappingsModel& model_;
  std::function<void(const std::string&)> showError_;
  locale::Language language_;
  HWND beside_;
  HWND window_ = nullptr;
  bool placed_ = false;
  HWND lastFocus_ = nullptr;  // the control that had the keyboard when the window was left
  HFONT font_ = nullptr;
  int dpi_ = 96;
  std::vector<HWND> controls_;  // by id, from the first
  // What the lists show, cell by cell, so a refresh touches only the cells that changed.
  std::vector<std::array<std::wstring, 4>> seenRows_;
  std::vector<std::array<std::wstring, 4>> mappingRows_;
  std::vector<window::MappingPreset> presets_;
  std::optional<std::uint64_t> seenShown_;
  std::optional<std::uint64_t> mappingsShown_;
  std::optional<std::string> refusal_;
  std::wstring noteShown_;
  // Set while the view itself changes the lists, whose notifications are then no user's.
  bool updating_ = false;
};

}  // namespace zeltrak::ui::win32
