/*
 * Steers Qt through its environment: only an exact "1" opts out, and even an empty QT_XCB_NO_XI2
 * counts as set.
 */
#include "app/CorePointerEvents.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zeltrak::app {

void PreferCorePointerEvents() {
  if (qEnvironmentVariable("ZELTRAK_XINPUT2") == QLatin1String("1")) return;
  if (qEnvironmentVariableIsSet("QT_XCB_NO_XI2")) return;
  qputenv("QT_XCB_NO_XI2", QByteArrayLiteral("1"));
}

}  // namespace zeltrak::app
