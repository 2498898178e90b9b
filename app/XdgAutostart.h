#pragma once
// Start at login on Linux: the user's XDG autostart entry (~/.config/autostart/zeltrak.desktop),
// which starts the program hidden in the tray. Its TryExec names the program, so once the
// program is removed (apt remove) the entry is inert and desktops skip it; a package cannot
// remove a file in every user's home.

#include <string>

#include "window/TrayState.h"

namespace zeltrak::app {

// The entry's text for the program at `program` (an absolute path).
std::string AutostartEntryText(const std::string& program);

class XdgAutostart final : public window::LoginStart {
 public:
  // The entry in $XDG_CONFIG_HOME/autostart (else ~/.config/autostart), for `program`.
  explicit XdgAutostart(std::string program);
  bool Enabled() override;
  std::string Set(bool on) override;
  const std::string& EntryPath() const { return path_; }

 private:
  std::string program_;
  std::string path_;
};

// The running program's own absolute path (/proc/self/exe); empty where it cannot be read.
std::string RunningProgramPath();

}  // namespace zeltrak::app
