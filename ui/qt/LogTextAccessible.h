#pragma once
// The monitor log's text area as screen readers see it: an editable, multi-line text whose
// whole text, caret, selection and character boxes come from the area's text model.

#include <QAccessibleWidget>

namespace zeltrak::ui::qt {

class LogTextArea;

class LogTextAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
 public:
  explicit LogTextAccessible(LogTextArea* area);

  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // QAccessibleTextInterface; offsets count UTF-16 units, a line break as one.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // QAccessibleEditableTextInterface
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

  using QAccessibleWidget::text;

 private:
  LogTextArea* Area() const;
};

// Makes Qt's accessibility ask LogTextAccessible for every LogTextArea (once per program).
void InstallLogTextAccessible();

}  // namespace zeltrak::ui::qt
