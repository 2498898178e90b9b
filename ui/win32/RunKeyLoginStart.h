#pragma once
// Start at login on Windows: the value "Zeltrak" under the user's
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run, naming this program with
// --hidden. The uninstaller removes the value, so no entry names a removed program.

#include <string>

#include "window/TrayState.h"

namespace zeltrak::ui::win32 {

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValue[] = L"Zeltrak";

class RunKeyLoginStart final : public window::LoginStart {
 public:
  // For the running program (its own path).
  RunKeyLoginStart();
  bool Enabled() override;
  std::string Set(bool on) override;

 private:
  std::wstring command_;  // "\"C:\\...\\zeltrak.exe\" --hidden"
};

}  // namespace zeltrak::ui::win32
