#include "ui/qt/SettingsFile.h"

#include <QString>
#include <QVariant>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zeltrak::ui::qt {
namespace {

QString KeyOf(std::string_view key) {
  return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// The system's reason why a file cannot be written into `folder` (made first where it is
// missing, as QSettings makes it), or nothing when a file of some size can be written there.
std::optional<std::string> WhyNotWritable(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    struct stat info {};
    if (::stat(part.c_str(), &info) != 0) {
      if (errno != ENOENT || ::mkdir(part.c_str(), 0700) != 0) {
        return part + ": " + std::strerror(errno);
      }
    } else if (!S_ISDIR(info.st_mode)) {
      return part + ": " + std::strerror(ENOTDIR);
    }
    if (slash == std::string::npos) break;
  }
  std::string probe = folder + "/.zeltrak-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return folder + ": " + std::strerror(errno);
  // A full disk takes the name but not the bytes: a settings file's worth is written and synced.
  const std::string bytes(4096, '\n');
  int error = 0;
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fsync(fd) != 0) {
    error = errno != 0 ? errno : ENOSPC;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  if (error != 0) return folder + ": " + std::strerror(error);
  return std::nullopt;
}

}  // namespace

SettingsFile::SettingsFile()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zeltrak"),
                QStringLiteral("zeltrak")) {}

std::optional<std::string> SettingsFile::Read(std::string_view key) {
  const QVariant value = settings_.value(KeyOf(key));
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void SettingsFile::Write(std::string_view key, std::string_view value) {
  settings_.setValue(KeyOf(key), QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
  // Written at once, so a program that is killed keeps what the user set.
  settings_.sync();
  CheckWritten();
}

void SettingsFile::Forget() {
  settings_.clear();
  settings_.sync();
  CheckWritten();
}

std::optional<std::string> SettingsFile::WriteFailure() { return failure_; }

void SettingsFile::CheckWritten() {
  if (settings_.status() == QSettings::NoError) {
    failure_.reset();
    return;
  }
  const std::string file = settings_.fileName().toStdString();
  const std::string folder = file.substr(0, file.rfind('/'));
  std::optional<std::string> why = WhyNotWritable(folder);
  if (!why && ::access(file.c_str(), W_OK) != 0) why = file + ": " + std::strerror(errno);
  failure_ = why.value_or(file + ": cannot be written");
}

}  // namespace zeltrak::ui::qt
