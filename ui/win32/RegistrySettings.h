#pragma once
// Where the Windows window keeps what the window model remembers: text values under
// HKEY_CURRENT_USER\Software\Zeltrak, the place Windows programs keep a user's settings. They
// follow the user's profile (roaming included), need no file of their own, and `reg` or regedit
// shows and removes them.

#include <windows.h>

#include <optional>
#include <string>

#include "window/Settings.h"

namespace zeltrak::ui::win32 {

inline constexpr wchar_t kSettingsKey[] = L"Software\\Zeltrak";

class RegistrySettings : public window::SettingsStore {
 public:
  // The key is made on the first write, so a user who changes nothing leaves no trace.
  RegistrySettings() = default;
  std::optional<std::string> Read(std::string_view key) override;
  void Write(std::string_view key, std::string_view value) override;
  void Forget() override;
  std::optional<std::string> WriteFailure() override { return failure_; }

 private:
  // The key and the system's reason for a call that failed; nothing for one that worked.
  void Keep(LSTATUS status);

  std::optional<std::string> failure_;
};

}  // namespace zeltrak::ui::win32
