#pragma once
// Where the Qt window keeps what the window model remembers: QSettings in the user's XDG
// config folder ($XDG_CONFIG_HOME/zeltrak/zeltrak.conf, ~/.config by default).

#include <QSettings>

#include "window/Settings.h"

namespace zeltrak::ui::qt {

class SettingsFile : public window::SettingsStore {
 public:
  SettingsFile();
  std::optional<std::string> Read(std::string_view key) override;
  void Write(std::string_view key, std::string_view value) override;
  void Forget() override;
  std::optional<std::string> WriteFailure() override;

 private:
  // After a sync: QSettings says only that it failed, so the reason is found by doing what it
  // does, in the file's folder.
  void CheckWritten();

  QSettings settings_;
  std::optional<std::string> failure_;
};

}  // namespace zeltrak::ui::qt
