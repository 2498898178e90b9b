#pragma once
// The monitor log's text area. The user may type and paste into it, but a paste that brings
// no data (an empty clipboard, or no clipboard owner at all) is ignored: Qt's own text control
// crashes on it, and a datagram's Ctrl+V can trigger it while the log has the focus.

#include <QPlainTextEdit>

class QMimeData;

namespace zeltrak::ui::qt {

class LogMemo : public QPlainTextEdit {
 public:
  explicit LogMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

  // Whether a paste of `source` would insert anything.
  static bool BringsText(const QMimeData* source);

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace zeltrak::ui::qt
