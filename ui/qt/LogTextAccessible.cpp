#include "ui/qt/LogTextAccessible.h"

#include <QWidget>
#include <algorithm>

#include "ui/qt/LogTextArea.h"

namespace zeltrak::ui::qt {

namespace {

std::size_t Offset(int offset) { return static_cast<std::size_t>(std::max(0, offset)); }

QAccessibleInterface* LogTextFactory(const QString&, QObject* object) {
  if (auto* area = qobject_cast<LogTextArea*>(object)) return new LogTextAccessible(area);
  return nullptr;
}

}  // namespace

void InstallLogTextAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(LogTextFactory);
    return true;
  }();
  (void)installed;
}

LogTextAccessible::LogTextAccessible(LogTextArea* area)
    : QAccessibleWidget(area, QAccessible::EditableText) {}

LogTextArea* LogTextAccessible::Area() const { return static_cast<LogTextArea*>(widget()); }

QAccessible::State LogTextAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.multiLine = true;
  state.editable = true;
  state.focusable = true;
  state.selectableText = true;
  return state;
}

void* LogTextAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) {
    return static_cast<QAccessibleEditableTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

void LogTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  const window::LogText& text = Area()->Text();
  if (selectionIndex != 0 || !text.HasSelection()) return;
  const auto [from, to] = text.Selection();
  *startOffset = static_cast<int>(text.OffsetOf(from));
  *endOffset = static_cast<int>(text.OffsetOf(to));
}

int LogTextAccessible::selectionCount() const { return Area()->Text().HasSelection() ? 1 : 0; }

void LogTextAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void LogTextAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  const std::size_t caret = Area()->Text().OffsetOf(Area()->Text().Caret());
  Area()->SelectOffsets(caret, caret);
}

void LogTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  Area()->SelectOffsets(Offset(startOffset), Offset(endOffset));
}

int LogTextAccessible::cursorPosition() const {
  return static_cast<int>(Area()->Text().OffsetOf(Area()->Text().Caret()));
}

void LogTextAccessible::setCursorPosition(int position) {
  Area()->SelectOffsets(Offset(position), Offset(position));
}

QString LogTextAccessible::text(int startOffset, int endOffset) const {
  const window::LogText& text = Area()->Text();
  if (endOffset < 0) endOffset = characterCount();  // -1: to the end
  if (endOffset <= startOffset) return QString();
  const std::u16string part =
      text.TextBetween(text.PositionAt(Offset(startOffset)), text.PositionAt(Offset(endOffset)));
  return QString(reinterpret_cast<const QChar*>(part.data()), static_cast<qsizetype>(part.size()));
}

int LogTextAccessible::characterCount() const {
  return static_cast<int>(Area()->Text().Length());
}

QRect LogTextAccessible::characterRect(int offset) const {
  const QRect box = Area()->CharacterRect(Offset(offset));
  if (box.isEmpty()) return {};
  return box.translated(Area()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int LogTextAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint inside = Area()->viewport()->mapFromGlobal(point);
  if (!Area()->viewport()->rect().contains(inside)) return -1;
  return static_cast<int>(Area()->OffsetAtPoint(inside));
}

void LogTextAccessible::scrollToSubstring(int startIndex, int) {
  Area()->ScrollToOffset(Offset(startIndex));
}

QString LogTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // One colour and font for the whole text.
  (void)offset;
  *startOffset = 0;
  *endOffset = characterCount();
  return QString();
}

void LogTextAccessible::deleteText(int startOffset, int endOffset) {
  Area()->ReplaceOffsets(Offset(startOffset), Offset(endOffset), QString());
}

void LogTextAccessible::insertText(int offset, const QString& text) {
  Area()->ReplaceOffsets(Offset(offset), Offset(offset), text);
}

void LogTextAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  Area()->ReplaceOffsets(Offset(startOffset), Offset(endOffset), text);
}

}  // namespace zeltrak::ui::qt
