#include "app/XdgAutostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zeltrak::app {
namespace {

// An Exec argument: quoted where the desktop entry rules reserve a character, and each
// backslash doubled once more for the string value the whole line is.
std::string ExecArgument(std::string_view argument) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string text;
  for (const char c : argument) {
    if (c == '%') {
      text += "%%";
    } else {
      text += c;
    }
  }
  if (text.find_first_of(kReserved) == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string escaped;
  for (const char c : quoted) {
    escaped += c;
    if (c == '\\') escaped += '\\';
  }
  return escaped;
}

// A string value: backslashes and line breaks written as escapes.
std::string StringValue(std::string_view value) {
  std::string text;
  for (const char c : value) {
    if (c == '\\') {
      text += "\\\\";
    } else if (c == '\n') {
      text += "\\n";
    } else {
      text += c;
    }
  }
  return text;
}

std::string ConfigHome() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config";
}

}  // namespace

std::string AutostartEntryText(const std::string& program) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Zeltrak\n"
      "Comment=Zeltrak in the tray, started at login\n";
  text += "Exec=" + ExecArgument(program) + " --hidden\n";
  // Gone with the program: a desktop skips an entry whose TryExec is missing.
  text += "TryExec=" + StringValue(program) + "\n";
  text +=
      "Icon=io.github.zeltrak.Zeltrak\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  return text;
}

XdgAutostart::XdgAutostart(std::string program)
    : program_(std::move(program)), path_(ConfigHome() + "/autostart/zeltrak.desktop") {}

bool XdgAutostart::Enabled() { return ::access(path_.c_str(), F_OK) == 0; }

std::string XdgAutostart::Set(bool on) {
  if (!on) {
    if (std::remove(path_.c_str()) != 0 && errno != ENOENT) {
      return "Cannot remove " + path_ + ": " + std::strerror(errno);
    }
    return {};
  }
  if (program_.empty()) return "The program's own path cannot be read, so no entry can name it";
  const std::string folder = path_.substr(0, path_.rfind('/'));
  const std::string parent = folder.substr(0, folder.rfind('/'));
  ::mkdir(parent.c_str(), 0700);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return "Cannot make " + folder + ": " + std::strerror(errno);
  }
  // Written beside it and renamed, so a session starting meanwhile never reads half an entry.
  const std::string partial = path_ + ".new";
  std::FILE* file = std::fopen(partial.c_str(), "w");
  if (file == nullptr) return "Cannot write " + partial + ": " + std::strerror(errno);
  const std::string text = AutostartEntryText(program_);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written || std::rename(partial.c_str(), path_.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    std::remove(partial.c_str());
    return "Cannot write " + path_ + ": " + why;
  }
  return {};
}

std::string RunningProgramPath() {
  char buffer[4096];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace zeltrak::app
