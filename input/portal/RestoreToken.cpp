/*
 * Keeps one token as a single line of text: the path function picks the place, saving writes the
 * line and loading reads it back.
 */
#include "input/portal/RestoreToken.h"

#include <fstream>
#include <system_error>

namespace zeltrak::input::portal {
namespace {
// An empty variable counts as unset.
bool Set(const char* value) { return value != nullptr && *value != '\0'; }
}  // namespace

std::filesystem::path RestoreTokenPath(const char* xdgConfigHome, const char* home) {
  std::filesystem::path base;
  if (Set(xdgConfigHome)) {
    base = xdgConfigHome;
  } else if (Set(home)) {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return base / "zeltrak" / "portal-restore-token";
}

std::string LoadRestoreToken(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string token;
  // If the file did not open, this read fails too and the token stays empty.
  std::getline(in, token);
  return token;
}

bool SaveRestoreToken(const std::filesystem::path& file, const std::string& token) {
  // Loading reads only the first line, so a token with a line break would come back cut short.
  if (file.empty() || token.find('\n') != std::string::npos) return false;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Written beside and renamed over, so a crash leaves the old token or the new, never half.
  const std::filesystem::path next = file.string() + ".new";
  {
    std::ofstream out(next, std::ios::trunc);
    if (!out) return false;
    std::filesystem::permissions(
        next, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    out << token << '\n';
    // Flushed here so that a failed write is noticed before the rename replaces the old token.
    if (!out.flush()) return false;
  }
  std::filesystem::rename(next, file, ec);
  return !ec;
}

}  // namespace zeltrak::input::portal
