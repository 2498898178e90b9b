#pragma once
// The Mappings window on Qt: a view of window::MappingsModel. It lists the addresses seen since
// start and the mappings, and passes every change the user makes to the model, which saves it;
// a refusal's text shows in the window's note line. It reads the model on a timer while it is
// shown, so traffic costs it nothing while it is hidden.

#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/MappingDefinition.h"
#include "window/MappingFields.h"
#include "window/MappingsModel.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace zeltrak::ui::qt {

struct MappingsWindowAccess;

// How often the shown window reads the model.
inline constexpr int kMappingsPollMs = 250;

class MappingsWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit MappingsWindow(window::MappingsModel& model, QWidget* parent = nullptr);
  ~MappingsWindow() override;

  // Shows the window, or brings the shown one to the top.
  void ShowMappings();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend struct MappingsWindowAccess;

  // The editor's fields, in the order they show; which of them show depends on the action.
  using Field = window::MappingField;
  static constexpr std::size_t kFieldCount = window::kMappingFieldCount;
  QWidget* FieldWidget(Field field) const { return fields_[static_cast<std::size_t>(field)]; }

  void BuildControls();
  void ConnectControls();
  // Reads the model when its versions moved on.
  void Poll();
  void RefreshSeen();
  void RefreshMappings();
  void RefreshFileLine();
  void ShowFieldsOf(input::MappingAction action);
  // The editor's content over `base`; none, with the note set, when a field cannot be read.
  std::optional<input::MappingDefinition> ReadEditor(const input::MappingDefinition& base);
  void FillEditor(const input::MappingDefinition& mapping);
  void AddClicked();
  void ChangeClicked();
  void RemoveClicked();
  void LoadPresetClicked();
  void MappingTicked(QListWidgetItem* item);
  void SeenPicked(int row);
  void MappingPicked(int row);
  // The check box of the picked mapping follows it.
  void ShowPickedOn();
  // What the chosen preset is for, under the list.
  void ShowPresetLayout();
  void SetNote(const std::string& utf8);
  std::optional<std::size_t> SelectedMapping() const;

  window::MappingsModel& model_;
  QTimer* pollTimer_;
  std::optional<std::uint64_t> seenShown_;
  std::optional<std::uint64_t> mappingsShown_;
  std::vector<window::MappingPreset> presets_;

  QListWidget* seen_;
  QListWidget* mappings_;
  QLineEdit* address_;
  QComboBox* action_;
  QFormLayout* form_;
  std::array<QWidget*, kFieldCount> fields_{};
  QPushButton* add_;
  QPushButton* change_;
  QPushButton* remove_;
  QCheckBox* pickedOn_;
  QComboBox* preset_;
  QPushButton* loadPreset_;
  QLabel* presetLayout_;
  QLabel* lastActed_;
  QLabel* fileLine_;
  QLabel* note_;
};

}  // namespace zeltrak::ui::qt
