#pragma once
// Where the portal's restore token is kept between starts: a file of its own in the user's
// configuration, so the permission dialog appears once and not at every start.

#include <filesystem>
#include <string>

namespace zeltrak::input::portal {

// $XDG_CONFIG_HOME/zeltrak/portal-restore-token, else ~/.config/...; empty when neither is set.
std::filesystem::path RestoreTokenPath(const char* xdgConfigHome, const char* home);

// The saved token; empty when there is none (or the file cannot be read).
std::string LoadRestoreToken(const std::filesystem::path& file);

// Replaces the saved token (readable by the user only); false when it cannot be written.
bool SaveRestoreToken(const std::filesystem::path& file, const std::string& token);

}  // namespace zeltrak::input::portal
