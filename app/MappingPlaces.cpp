/*
 * Works out two paths, one from the user's environment and one from where the running program
 * lies, and returns them as UTF-8 text. Neither path is checked for existence; an empty string
 * means that the place could not be determined.
 */
#include "app/MappingPlaces.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zeltrak::app {
namespace {

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

#ifdef _WIN32
std::filesystem::path ProgramFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (size == 0) return {};
    // A result that fills the buffer means the name was cut off, as a complete one is counted
    // without its terminator; the buffer is then doubled and the call repeated.
    if (size < name.size()) {
      name.resize(size);
      return std::filesystem::path(name);
    }
    name.resize(name.size() * 2);
  }
}
#else
std::filesystem::path ProgramFile() {
  std::error_code code;
  std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", code);
  return code ? std::filesystem::path() : file;
}
#endif

}  // namespace

std::string RememberedMappingsPath() {
#ifdef _WIN32
  const wchar_t* appData = _wgetenv(L"APPDATA");
  if (appData == nullptr || *appData == L'\0') return {};
  return Utf8Of(std::filesystem::path(appData) / L"Zeltrak" / L"mappings.json");
#else
  // As the settings: the XDG folder when it is set to an absolute path, else ~/.config.
  std::filesystem::path folder;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    folder = std::filesystem::path(home) / ".config";
  }
  return Utf8Of(folder / "zeltrak" / "mappings.json");
#endif
}

std::string PresetsFolder() {
  const std::filesystem::path program = ProgramFile();
  if (program.empty()) return {};
#ifdef _WIN32
  return Utf8Of(program.parent_path() / L"presets");
#else
  // For /opt/z/bin/zeltrak this gives /opt/z/share/zeltrak/presets. The ".." is folded in the text
  // alone, without following links.
  return Utf8Of((program.parent_path() / ".." / "share" / "zeltrak" / "presets").lexically_normal());
#endif
}

}  // namespace zeltrak::app
