#include "ui/win32/RegistrySettings.h"

#include <string>

#include "ui/win32/WideText.h"

namespace zeltrak::ui::win32 {

std::optional<std::string> RegistrySettings::Read(std::string_view key) {
  const std::wstring name = Wide(key);
  // Values are short; a longer one is not one of ours and counts as not remembered.
  wchar_t value[256] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name.c_str(), RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return Utf8(value);
}

void RegistrySettings::Write(std::string_view key, std::string_view value) {
  HKEY settings = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &settings, nullptr) != ERROR_SUCCESS) {
    return;  // not remembered, as on a read-only profile; the window works on
  }
  const std::wstring name = Wide(key);
  const std::wstring text = Wide(value);
  RegSetValueExW(settings, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(settings);
}

void RegistrySettings::Forget() {
  // The key with every value in it, as if the program had never run.
  RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
}

}  // namespace zeltrak::ui::win32
