#include "ui/win32/RunKeyLoginStart.h"

#include <windows.h>

#include "ui/win32/WideText.h"

namespace zeltrak::ui::win32 {
namespace {

std::string Failure(const char* what, LONG code) {
  return std::string(what) + " the Run key (HKEY_CURRENT_USER): error " + std::to_string(code);
}

}  // namespace

RunKeyLoginStart::RunKeyLoginStart() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(length);
  command_ = L"\"" + path + L"\" --hidden";
}

bool RunKeyLoginStart::Enabled() {
  DWORD size = 0;
  return RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, RRF_RT_REG_SZ, nullptr, nullptr,
                      &size) == ERROR_SUCCESS;
}

std::string RunKeyLoginStart::Set(bool on) {
  HKEY key = nullptr;
  LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                &key, nullptr);
  if (result != ERROR_SUCCESS) return Failure("Cannot open", result);
  if (on) {
    result = RegSetValueExW(key, kRunValue, 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(command_.c_str()),
                            static_cast<DWORD>((command_.size() + 1) * sizeof(wchar_t)));
  } else {
    result = RegDeleteValueW(key, kRunValue);
    if (result == ERROR_FILE_NOT_FOUND) result = ERROR_SUCCESS;
  }
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return Failure(on ? "Cannot write to" : "Cannot remove from", result);
  return {};
}

}  // namespace zeltrak::ui::win32
