#include "app/QtWarnings.h"

#include <QString>
#include <QtGlobal>

namespace zeltrak::app {
namespace {

QtMessageHandler previousHandler = nullptr;

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg &&
      message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
    return;
  }
  previousHandler(type, context, message);
}

}  // namespace

void QuietMissingRuntimeDirWarning() {
  // The first handler is Qt's default one, which prints; later calls change nothing.
  if (previousHandler == nullptr) previousHandler = qInstallMessageHandler(FilterMessage);
}

}  // namespace zeltrak::app
