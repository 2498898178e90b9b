#include "ui/qt/SettingsFile.h"

#include <QString>
#include <QVariant>

namespace zeltrak::ui::qt {
namespace {

QString KeyOf(std::string_view key) {
  return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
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
}

void SettingsFile::Forget() {
  settings_.clear();
  settings_.sync();
}

}  // namespace zeltrak::ui::qt
