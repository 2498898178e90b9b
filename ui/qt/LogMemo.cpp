#include "ui/qt/LogMemo.h"

#include <QMimeData>

#include "window/MonitorLog.h"

namespace zeltrak::ui::qt {

bool LogMemo::BringsText(const QMimeData* source) {
  // A plain text area takes nothing but text.
  return source != nullptr && source->hasText() &&
         window::MonitorLog::PasteBringsText(source->text().toStdString());
}

bool LogMemo::canInsertFromMimeData(const QMimeData* source) const {
  return BringsText(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void LogMemo::insertFromMimeData(const QMimeData* source) {
  if (!BringsText(source)) return;
  QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace zeltrak::ui::qt
