#include "ui/qt/LogTextView.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zeltrak::ui::qt {

LogTextView::LogTextView(QPlainTextEdit& edit) : edit_(edit) {
  // The log trims itself (RemoveFirstLogLines) rather than through the widget's block limit,
  // which also turned undo off: that limit walks the cursor over every line it drops and lays
  // each one out first, which made a take of a full log last tens of milliseconds.
  edit_.setUndoRedoEnabled(false);
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (due_) due_();
  });
}

bool LogTextView::LogEndsWithLineBreak() {
  QTextCursor cursor(edit_.document());
  cursor.movePosition(QTextCursor::End);
  return cursor.block().length() <= 1;  // the last block is empty
}

void LogTextView::AppendLogText(std::string_view utf8) {
  QTextCursor cursor(edit_.document());
  cursor.movePosition(QTextCursor::End);
  const int firstBlock = cursor.blockNumber();
  // One edit block: the layout sees the new text once, with the long lines' format set.
  cursor.beginEditBlock();
  cursor.insertText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  // Wrapping a line costs layout time that grows with the square of its length where it has
  // no blank to break at (a flood of 8,000-character addresses held the window for half a
  // second at a time), so a line longer than kUnwrappedLineChars stays one line, cut at the
  // right edge; its text stays whole, to select and copy.
  for (QTextBlock block = edit_.document()->findBlockByNumber(firstBlock); block.isValid();
       block = block.next()) {
    if (block.length() <= kUnwrappedLineChars) continue;
    QTextBlockFormat format = block.blockFormat();
    format.setNonBreakableLines(true);
    QTextCursor(block).setBlockFormat(format);
  }
  cursor.endEditBlock();
}

int LogTextView::LogLineCount() { return edit_.document()->blockCount(); }

void LogTextView::RemoveFirstLogLines(int count) {
  QTextDocument* const document = edit_.document();
  // Selected by position, which lays nothing out.
  QTextCursor top(document);
  top.setPosition(document->findBlockByNumber(count).position(), QTextCursor::KeepAnchor);
  top.removeSelectedText();
}

void LogTextView::ClearLog() { edit_.clear(); }

void LogTextView::ShowLogEnd() {
  QTextCursor cursor = edit_.textCursor();
  cursor.movePosition(QTextCursor::End);
  edit_.setTextCursor(cursor);
  edit_.ensureCursorVisible();
}

void LogTextView::StartLogTimer(int ms) { timer_.start(ms); }

void LogTextView::StopLogTimer() { timer_.stop(); }

}  // namespace zeltrak::ui::qt
