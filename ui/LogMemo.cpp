#include "ui/LogMemo.h"

#include <QMimeData>

namespace zeltrak::ui {

bool LogMemo::BringsText(const QMimeData* source) {
  // A plain text area takes nothing but text.
  return source != nullptr && source->hasText() && !source->text().isEmpty();
}

bool LogMemo::canInsertFromMimeData(const QMimeData* source) const {
  return BringsText(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void LogMemo::insertFromMimeData(const QMimeData* source) {
  if (!BringsText(source)) return;
  QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace zeltrak::ui
