#pragma once
// The monitor log's text area: a scroll area of its own over the log's text model that lays out
// and draws only the lines on screen, so a take of new lines costs what appears, not a layout of
// the whole log. The user may type, paste, delete, select and copy as in any text field; keys,
// mouse and clipboard become the model's calls. A paste that brings no data (an empty clipboard,
// or no clipboard owner at all) is ignored, as a datagram's Ctrl+V may ask for one while the
// log has the focus.

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "window/LogText.h"
#include "window/LogView.h"

class QMimeData;
class QTextLayout;

namespace zeltrak::ui::qt {

class LogScrollBar;

class LogTextArea : public QAbstractScrollArea, public window::LogView {
  Q_OBJECT

 public:
  explicit LogTextArea(QWidget* parent = nullptr);
  ~LogTextArea() override;

  // What runs when the log timer is due (the model's LogTimerDue).
  void SetTimerDue(std::function<void()> due) { due_ = std::move(due); }

  // Whether a paste of `source` would insert anything.
  static bool BringsText(const QMimeData* source);

  const window::LogText& Text() const { return text_; }
  // The whole text, lines separated by "\n".
  QString PlainText() const;
  // Sets the whole text as the user's edit (the start text of the window).
  void SetPlainText(const QString& text);

  // The person's commands, as keys and the context menu give them.
  void Copy() const;
  void Cut();
  void Paste();
  void SelectAll();
  void DeleteSelection();

  // For screen readers: a character's box in the viewport's coordinates (empty where it is not
  // on screen), the offset under a viewport point, and edits by offset.
  QRect CharacterRect(std::size_t offset);
  std::size_t OffsetAtPoint(QPoint viewportPoint);
  void SelectOffsets(std::size_t anchor, std::size_t caret);
  void ReplaceOffsets(std::size_t from, std::size_t to, const QString& text);
  void ScrollToOffset(std::size_t offset);

  // window::LogView
  bool LogEndsWithLineBreak() override;
  void AppendLogText(std::string_view utf8) override;
  int LogLineCount() override;
  void RemoveFirstLogLines(int count) override;
  void ClearLog() override;
  void ShowLogEnd() override;
  void StartLogTimer(int ms) override;
  void StopLogTimer() override;

  // The rows line `index` takes at the area's width.
  int RowCount(int index);
  // How often the lines on screen were laid out and drawn, for benchmarks and tests.
  std::uint64_t LayoutCount() const { return layouts_; }
  std::uint64_t PaintCount() const { return paints_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct Laid;
  // Where a row of the text is: a line's number (FirstLineNumber() + index) and a row in it.
  struct Row {
    std::int64_t line = 0;
    int row = 0;
  };

  window::LogText text_;
  LogScrollBar* scrollBar_ = nullptr;  // the vertical scroll bar, owned by the area
  // The lines laid out, by number; all are laid out anew when the text's edit count, the width
  // or the font changes.
  std::map<std::int64_t, std::unique_ptr<Laid>> laid_;
  std::uint64_t laidEdits_ = 0;
  qreal rowHeight_ = 0;
  // The first row on screen, and the first row when the last line's end is at the bottom:
  // the scroll bar's value and maximum are their lines' indexes.
  Row top_;
  Row endTop_;
  // Where the first row on screen begins: below the margin, or higher where the last row's end
  // is at the bottom edge, as a text area that follows its end shows it.
  qreal topY_ = 0;
  qreal endTopY_ = 0;
  // Set while the end is to be followed but the area is not on screen.
  bool endPending_ = true;
  bool settingScroll_ = false;
  bool caretShown_ = true;
  bool selecting_ = false;
  qreal wantedX_ = -1;  // the caret's x kept by Up and Down
  QTimer blink_;
  QTimer timer_;
  std::function<void()> due_;
  std::uint64_t layouts_ = 0;
  std::uint64_t paints_ = 0;

  std::int64_t Number(int index) const { return text_.FirstLineNumber() + index; }
  int Index(std::int64_t number) const {
    return static_cast<int>(number - text_.FirstLineNumber());
  }
  bool OnScreen() const;
  qreal TextWidth() const;
  int RowsThatFit() const;
  Laid& LayoutOf(int index);
  void ForgetLayouts();
  void PruneLayouts(std::int64_t first, std::int64_t last);
  // The first row on screen, and where it begins, when row `row` of line `index` is at the
  // bottom.
  std::pair<Row, qreal> TopFor(int index, int row);
  void Refit();  // the scroll range, after the text or the size changed
  void SetTop(Row top, qreal y);
  void FollowEnd();
  void EnsureCaretVisible();
  // The row of a position, and the position at a viewport point.
  int RowOf(window::LogPosition position);
  window::LogPosition PositionAt(QPointF viewportPoint);
  QPointF CaretPoint();  // the caret's top left in viewport coordinates; y < 0 above the screen
  QRect CaretRect();
  void MoveCaret(window::LogPosition to, bool extend, bool keepX = false);
  window::LogPosition RowStep(window::LogPosition from, int rows);
  void ReplaceRange(window::LogPosition from, window::LogPosition to, const QString& text);
  void Edited(std::size_t at, const QString& removed, const QString& inserted);
  void SelectionChanged();
  void RestartBlink();
  void Paste(bool fromSelection);
};

}  // namespace zeltrak::ui::qt
