#include "ui/qt/TraySettingsWindow.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "ui/qt/ErrorBox.h"
#include "window/TrayLayout.h"
#include "window/WindowModel.h"

namespace zeltrak::ui::qt {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TraySettingsWindow::TraySettingsWindow(window::WindowModel& model, bool trayPresent,
                                       QWidget* owner)
    : QWidget(owner, Qt::Dialog), model_(model), trayPresent_(trayPresent) {
  setWindowTitle(Text(window::kTraySettingsTitle));
  auto* layout = new QVBoxLayout(this);
  keepRunning_ = new QCheckBox(Text(window::kKeepRunningText), this);
  startAtLogin_ = new QCheckBox(Text(window::kStartAtLoginText), this);
  layout->addWidget(keepRunning_);
  layout->addWidget(startAtLogin_);
  connect(keepRunning_, &QCheckBox::clicked, this, [this](bool on) {
    RunGuarded([this, on] { model_.KeepRunningToggled(on); });
  });
  connect(startAtLogin_, &QCheckBox::clicked, this, [this](bool on) {
    RunGuarded([this, on] { model_.StartAtLoginToggled(on); });
    // A failed write leaves the box as the entry on disk is.
    Refresh();
  });
  Refresh();
}

void TraySettingsWindow::Refresh() {
  keepRunning_->setChecked(model_.KeepRunning());
  keepRunning_->setEnabled(trayPresent_);
  keepRunning_->setToolTip(trayPresent_ ? QString()
                                        : QStringLiteral("This desktop shows no tray: closing "
                                                         "the window ends Zeltrak"));
  startAtLogin_->setChecked(model_.StartAtLogin());
  startAtLogin_->setEnabled(model_.CanStartAtLogin());
}

void TraySettingsWindow::SetTrayPresent(bool present) {
  trayPresent_ = present;
  Refresh();
}

void TraySettingsWindow::ShowSettings() {
  Refresh();
  show();
  raise();
  activateWindow();
}

}  // namespace zeltrak::ui::qt
