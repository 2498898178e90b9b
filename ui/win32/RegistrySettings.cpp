#include "ui/win32/RegistrySettings.h"

#include <string>

#include "ui/win32/WideText.h"

namespace zeltrak::ui::win32 {
namespace {

// The system's own words for a registry error, in the user's language, without the line end.
std::string SystemReason(LSTATUS status) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer != nullptr ? buffer : L"", length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  if (text.empty()) return "error " + std::to_string(status);
  return Utf8(text);
}

}  // namespace

void RegistrySettings::Keep(LSTATUS status) {
  if (status == ERROR_SUCCESS) {
    failure_.reset();
  } else {
    failure_ = "HKEY_CURRENT_USER\\" + Utf8(kSettingsKey) + ": " + SystemReason(status);
  }
}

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
  const LSTATUS opened = RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0,
                                         KEY_SET_VALUE, nullptr, &settings, nullptr);
  if (opened != ERROR_SUCCESS) {
    Keep(opened);  // not remembered, as on a read-only profile; the window works on
    return;
  }
  const std::wstring name = Wide(key);
  const std::wstring text = Wide(value);
  Keep(RegSetValueExW(settings, name.c_str(), 0, REG_SZ,
                      reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
  RegCloseKey(settings);
}

void RegistrySettings::Forget() {
  // The key with every value in it, as if the program had never run.
  const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
  Keep(status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status);
}

}  // namespace zeltrak::ui::win32
