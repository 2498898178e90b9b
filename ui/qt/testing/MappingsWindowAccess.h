#pragma once
// For tests and benchmarks only: the Mappings window's controls and its timer's work. The program
// itself never reaches them so.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "ui/qt/MappingsWindow.h"

namespace zeltrak::ui::qt {

struct MappingsWindowAccess {
  static QListWidget* Seen(const MappingsWindow& w) { return w.seen_; }
  static QListWidget* Mappings(const MappingsWindow& w) { return w.mappings_; }
  static QLineEdit* Address(const MappingsWindow& w) { return w.address_; }
  static QComboBox* Action(const MappingsWindow& w) { return w.action_; }
  // The editor's field a screen reader calls by this name ("Threshold", "Keys" ...).
  static QWidget* Field(const MappingsWindow& w, const QString& accessibleName) {
    for (QWidget* field : w.fields_) {
      if (field->accessibleName() == accessibleName) return field;
    }
    return nullptr;
  }
  static const auto& Fields(const MappingsWindow& w) { return w.fields_; }
  static QPushButton* Add(const MappingsWindow& w) { return w.add_; }
  static QPushButton* Change(const MappingsWindow& w) { return w.change_; }
  static QPushButton* Remove(const MappingsWindow& w) { return w.remove_; }
  static QCheckBox* PickedOn(const MappingsWindow& w) { return w.pickedOn_; }
  static QComboBox* Preset(const MappingsWindow& w) { return w.preset_; }
  static QPushButton* LoadPreset(const MappingsWindow& w) { return w.loadPreset_; }
  static QLabel* PresetLayout(const MappingsWindow& w) { return w.presetLayout_; }
  static QLabel* Note(const MappingsWindow& w) { return w.note_; }
  static QLabel* LastActed(const MappingsWindow& w) { return w.lastActed_; }
  // What the window's timer does once.
  static void Poll(MappingsWindow& w) { w.Poll(); }
  static QTimer* PollTimer(const MappingsWindow& w) { return w.pollTimer_; }
};

}  // namespace zeltrak::ui::qt
