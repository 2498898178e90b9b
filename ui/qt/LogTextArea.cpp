#include "ui/qt/LogTextArea.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyleHints>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "ui/qt/LogTextAccessible.h"
#include "ui/qt/WindowCoverage.h"
#include "window/MonitorLog.h"

namespace zeltrak::ui::qt {

using window::LogPosition;

namespace {

// The text's distance from the viewport's edges, as Qt's own text areas keep it.
constexpr qreal kMargin = 4;

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string_view ToView(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

// The log's scroll bar repaints only when what it shows changes: its range grows with every
// take, but with thousands of lines the handle rarely moves by a pixel, and each repaint of the
// groove's pattern wakes Qt's painting pool threads.
class LogScrollBar final : public QScrollBar {
 public:
  LogScrollBar() : QScrollBar(Qt::Vertical) {}

  // Range, page and value at once, repainted only where the result looks different (set one
  // by one, the handle would move up and back between them).
  void Set(int maximum, int page, int value) {
    settingAll_ = true;
    setPageStep(page);
    setRange(0, maximum);
    setValue(value);
    settingAll_ = false;
    RepaintIfChanged();
  }

 protected:
  void sliderChange(SliderChange change) override {
    if (change == SliderOrientationChange) {
      QScrollBar::sliderChange(change);
      return;
    }
    if (!settingAll_) RepaintIfChanged();
  }
  void resizeEvent(QResizeEvent* event) override {
    shown_ = {};
    QScrollBar::resizeEvent(event);
  }

 private:
  struct Look {
    QRect slider;
    bool atStart = false;
    bool atEnd = false;
    bool empty = false;
    bool operator==(const Look&) const = default;
  };
  Look shown_;
  bool settingAll_ = false;

  void RepaintIfChanged() {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const Look look{style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                            QStyle::SC_ScrollBarSlider, this),
                    value() == minimum(), value() == maximum(), minimum() == maximum()};
    if (look == shown_) return;
    shown_ = look;
    update();
  }
};

struct LogTextArea::Laid {
  QTextLayout layout;
  int rows = 1;
};

LogTextArea::LogTextArea(QWidget* parent) : QAbstractScrollArea(parent) {
  InstallLogTextAccessible();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scrollBar_ = new LogScrollBar;
  setVerticalScrollBar(scrollBar_);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  // The paint event fills what it repaints itself.
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  verticalScrollBar()->setSingleStep(1);
  rowHeight_ = std::ceil(QFontMetricsF(font()).lineSpacing());

  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (due_) due_();
  });
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretShown_ = !caretShown_;
    if (OnScreen()) viewport()->update(CaretRect());
  });
}

LogTextArea::~LogTextArea() = default;

bool LogTextArea::BringsText(const QMimeData* source) {
  // A plain text area takes nothing but text.
  return source != nullptr && source->hasText() &&
         window::MonitorLog::PasteBringsText(source->text().toStdString());
}

QString LogTextArea::PlainText() const { return ToQString(text_.WholeText()); }

void LogTextArea::SetPlainText(const QString& text) {
  text_.Clear();
  text_.Insert(ToView(text));
  text_.SetCaret({}, false);
  top_ = {text_.FirstLineNumber(), 0};
  topY_ = kMargin;
  Refit();
  viewport()->update();
}

// ---- The log's calls -------------------------------------------------------------------------

bool LogTextArea::LogEndsWithLineBreak() { return text_.EndsWithLineBreak(); }

void LogTextArea::AppendLogText(std::string_view utf8) {
  const std::size_t at = text_.Length();
  // The last line grows: its layout goes, every other line stays as it was laid out.
  laid_.erase(Number(text_.LineCount() - 1));
  text_.Append(utf8);
  if (QAccessible::isActive()) {
    QAccessibleTextInsertEvent inserted(
        this, static_cast<int>(at),
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    QAccessible::updateAccessibility(&inserted);
  }
}

int LogTextArea::LogLineCount() { return text_.LineCount(); }

void LogTextArea::RemoveFirstLogLines(int count) {
  QString removed;
  if (QAccessible::isActive()) {
    removed = ToQString(text_.TextBetween({}, {std::min(count, text_.LineCount() - 1), 0}));
  }
  text_.RemoveFirstLines(count);
  top_.line = std::max(top_.line, text_.FirstLineNumber());
  PruneLayouts(text_.FirstLineNumber(), Number(text_.LineCount() - 1));
  if (!removed.isEmpty()) {
    QAccessibleTextRemoveEvent gone(this, 0, removed);
    QAccessible::updateAccessibility(&gone);
  }
}

void LogTextArea::ClearLog() {
  const QString removed = QAccessible::isActive() ? PlainText() : QString();
  text_.Clear();
  ForgetLayouts();
  top_ = {text_.FirstLineNumber(), 0};
  topY_ = kMargin;
  Refit();
  if (!removed.isEmpty()) {
    QAccessibleTextRemoveEvent gone(this, 0, removed);
    QAccessible::updateAccessibility(&gone);
  }
  viewport()->update();
}

void LogTextArea::ShowLogEnd() {
  text_.SetCaret(text_.End(), false);
  // Off screen nothing is laid out: the end is followed when the area shows again.
  if (!OnScreen()) {
    endPending_ = true;
    return;
  }
  FollowEnd();
  RestartBlink();
  viewport()->update();
}

void LogTextArea::StartLogTimer(int ms) { timer_.start(ms); }

void LogTextArea::StopLogTimer() { timer_.stop(); }

// ---- Layout ----------------------------------------------------------------------------------

bool LogTextArea::OnScreen() const {
  if (!isVisible()) return false;
  const QWidget* const top = window();
  if (top->isMinimized()) return false;
  const QWindow* const handle = top->windowHandle();
  return handle == nullptr || (handle->isExposed() && !WindowCoverage::Covered(handle));
}

qreal LogTextArea::TextWidth() const {
  return std::max<qreal>(1, viewport()->width() - 2 * kMargin);
}

int LogTextArea::RowsThatFit() const {
  return std::max(1, static_cast<int>((viewport()->height() - 2 * kMargin) / rowHeight_));
}

void LogTextArea::ForgetLayouts() {
  laid_.clear();
  laidEdits_ = text_.EditCount();
}

void LogTextArea::PruneLayouts(std::int64_t first, std::int64_t last) {
  laid_.erase(laid_.begin(), laid_.lower_bound(first));
  laid_.erase(laid_.upper_bound(last), laid_.end());
}

LogTextArea::Laid& LogTextArea::LayoutOf(int index) {
  if (laidEdits_ != text_.EditCount()) ForgetLayouts();
  std::unique_ptr<Laid>& slot = laid_[Number(index)];
  if (slot) return *slot;
  slot = std::make_unique<Laid>();
  ++layouts_;
  const std::u16string_view line = text_.Line(index);
  QTextLayout& layout = slot->layout;
  layout.setText(ToQString(line));
  layout.setFont(font());
  layout.setCacheEnabled(true);
  QTextOption option;
  // A line beyond the bound stays one row, cut at the right edge: wrapping a line without
  // blanks costs the square of its length.
  option.setWrapMode(static_cast<int>(line.size()) > window::kLogUnwrappedLineChars
                         ? QTextOption::NoWrap
                         : QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  const qreal width = TextWidth();
  int rows = 0;
  layout.beginLayout();
  for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
    row.setLineWidth(width);
    row.setPosition(QPointF(0, rows * rowHeight_));
    ++rows;
  }
  layout.endLayout();
  slot->rows = std::max(1, rows);
  return *slot;
}

int LogTextArea::RowCount(int index) { return LayoutOf(index).rows; }

std::pair<LogTextArea::Row, qreal> LogTextArea::TopFor(int index, int row) {
  // Rows upward from the bottom edge (one pixel above it, as Qt's own text areas leave it)
  // while any of them shows; where the text's start comes first, the text stands at the top
  // margin instead.
  const qreal height = viewport()->height() - 1;
  const int shown = std::max(1, static_cast<int>(std::ceil(height / rowHeight_)));
  int above = row + 1;  // rows from the top of line `index` to the bottom row
  for (int i = index;; --i) {
    if (above >= shown) {
      return {{Number(i), above - shown}, height - shown * rowHeight_};
    }
    if (i == 0) {
      if (height - above * rowHeight_ >= kMargin) return {{Number(0), 0}, kMargin};
      return {{Number(0), 0}, height - above * rowHeight_};
    }
    above += LayoutOf(i - 1).rows;
  }
}

void LogTextArea::Refit() {
  const int last = text_.LineCount() - 1;
  std::tie(endTop_, endTopY_) = TopFor(last, LayoutOf(last).rows - 1);
  if (top_.line > endTop_.line || (top_.line == endTop_.line && top_.row >= endTop_.row)) {
    top_ = endTop_;
    topY_ = endTopY_;
  }
  if (top_.line < text_.FirstLineNumber()) {
    top_ = {text_.FirstLineNumber(), 0};
    topY_ = kMargin;
  }
  settingScroll_ = true;
  scrollBar_->Set(Index(endTop_.line), RowsThatFit(), Index(top_.line));
  settingScroll_ = false;
}

void LogTextArea::SetTop(Row top, qreal y) {
  top_ = top;
  topY_ = y;
  Refit();
  viewport()->update();
}

void LogTextArea::FollowEnd() {
  endPending_ = false;
  top_ = {Number(text_.LineCount() - 1), 1 << 30};  // clamped to the end's top by Refit
  Refit();
  PruneLayouts(top_.line, Number(text_.LineCount() - 1));
}

void LogTextArea::scrollContentsBy(int, int) {
  if (settingScroll_) return;
  const int value = verticalScrollBar()->value();
  if (value == Index(endTop_.line)) {
    top_ = endTop_;
    topY_ = endTopY_;
  } else {
    top_ = {Number(value), 0};
    topY_ = kMargin;
  }
  viewport()->update();
}

int LogTextArea::RowOf(LogPosition position) {
  const QTextLayout& layout = LayoutOf(position.line).layout;
  const QTextLine row = layout.lineForTextPosition(position.column);
  return row.isValid() ? row.lineNumber() : 0;
}

void LogTextArea::EnsureCaretVisible() {
  const LogPosition caret = text_.Caret();
  const Row at{Number(caret.line), RowOf(caret)};
  if (at.line < top_.line || (at.line == top_.line && at.row < top_.row) ||
      (at.line == top_.line && at.row == top_.row && topY_ < 0)) {
    SetTop(at, kMargin);
    return;
  }
  // Where the caret's row ends, from the top of the screen down.
  const qreal height = viewport()->height();
  qreal bottom = topY_ - top_.row * rowHeight_;
  for (int i = Index(top_.line); i < caret.line && bottom <= height; ++i) {
    bottom += LayoutOf(i).rows * rowHeight_;
  }
  bottom += (at.row + 1) * rowHeight_;
  if (bottom <= height) return;
  const auto [top, y] = TopFor(caret.line, at.row);
  SetTop(top, y);
}

QPointF LogTextArea::CaretPoint() {
  const LogPosition caret = text_.Caret();
  const std::int64_t number = Number(caret.line);
  if (number < top_.line) return {kMargin, -rowHeight_};
  qreal y = topY_ - top_.row * rowHeight_;
  for (int i = Index(top_.line); i < caret.line; ++i) {
    y += LayoutOf(i).rows * rowHeight_;
    if (y > viewport()->height()) return {kMargin, y};
  }
  const QTextLine row = LayoutOf(caret.line).layout.lineForTextPosition(caret.column);
  if (!row.isValid()) return {kMargin, y};
  return {kMargin + row.cursorToX(caret.column), y + row.y()};
}

QRect LogTextArea::CaretRect() {
  const QPointF at = CaretPoint();
  return QRect(static_cast<int>(std::floor(at.x())) - 1, static_cast<int>(std::floor(at.y())), 4,
               static_cast<int>(std::ceil(rowHeight_)) + 1);
}

LogPosition LogTextArea::PositionAt(QPointF point) {
  const qreal x = point.x() - kMargin;
  qreal y = topY_ - top_.row * rowHeight_;
  if (point.y() < y) return {Index(top_.line), 0};
  for (int i = Index(top_.line); i < text_.LineCount(); ++i) {
    const Laid& laid = LayoutOf(i);
    const qreal bottom = y + laid.rows * rowHeight_;
    if (point.y() < bottom || i == text_.LineCount() - 1) {
      const int row = std::clamp(static_cast<int>((point.y() - y) / rowHeight_), 0, laid.rows - 1);
      const QTextLine line = laid.layout.lineAt(row);
      return {i, line.isValid() ? line.xToCursor(x) : 0};
    }
    y = bottom;
  }
  return text_.End();
}

LogPosition LogTextArea::RowStep(LogPosition from, int rows) {
  if (wantedX_ < 0) {
    const QTextLine row = LayoutOf(from.line).layout.lineForTextPosition(from.column);
    wantedX_ = row.isValid() ? row.cursorToX(from.column) : 0;
  }
  int line = from.line;
  int row = RowOf(from) + rows;
  while (row < 0 && line > 0) {
    --line;
    row += LayoutOf(line).rows;
  }
  while (row >= LayoutOf(line).rows && line + 1 < text_.LineCount()) {
    row -= LayoutOf(line).rows;
    ++line;
  }
  if (row < 0) return {0, 0};
  const Laid& laid = LayoutOf(line);
  if (row >= laid.rows) return text_.End();
  return {line, laid.layout.lineAt(row).xToCursor(wantedX_)};
}

// ---- Painting --------------------------------------------------------------------------------

void LogTextArea::paintEvent(QPaintEvent* event) {
  ++paints_;
  if (endPending_) FollowEnd();
  QPainter painter(viewport());
  const QRect dirty = event->rect();
  painter.fillRect(dirty, palette().brush(QPalette::Base));
  painter.setPen(palette().color(QPalette::Text));
  const auto [selectionStart, selectionEnd] = text_.Selection();
  const LogPosition caret = text_.Caret();
  const bool drawCaret = caretShown_ && hasFocus();
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));

  qreal y = topY_ - top_.row * rowHeight_;
  int index = Index(top_.line);
  for (; index < text_.LineCount() && y < viewport()->height(); ++index) {
    Laid& laid = LayoutOf(index);
    const qreal bottom = y + laid.rows * rowHeight_;
    if (bottom >= dirty.top() && y <= dirty.bottom()) {
      QList<QTextLayout::FormatRange> selections;
      if (text_.HasSelection() && selectionStart.line <= index && index <= selectionEnd.line) {
        const int from = index == selectionStart.line ? selectionStart.column : 0;
        const int to = index == selectionEnd.line ? selectionEnd.column
                                                  : static_cast<int>(text_.Line(index).size());
        if (to > from) selections.append({from, to - from, selected});
        // The line break of a selected line shows as a blank's width of selection.
        if (index < selectionEnd.line) {
          const QTextLine last = laid.layout.lineAt(laid.rows - 1);
          painter.fillRect(QRectF(kMargin + last.naturalTextWidth(), y + last.y(),
                                  QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')),
                                  rowHeight_),
                           palette().brush(QPalette::Highlight));
        }
      }
      const QPointF origin(kMargin, y);
      laid.layout.draw(&painter, origin, selections, QRectF(dirty));
      if (drawCaret && index == caret.line) laid.layout.drawCursor(&painter, origin, caret.column, 1);
    }
    y = bottom;
  }
  PruneLayouts(top_.line, Number(index));
}

void LogTextArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  ForgetLayouts();
  const bool atEnd = top_.line >= endTop_.line;
  if (atEnd) {
    endPending_ = true;
  } else if (OnScreen()) {
    Refit();
  }
}

void LogTextArea::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    rowHeight_ = std::ceil(QFontMetricsF(font()).lineSpacing());
    ForgetLayouts();
    endPending_ = true;
    viewport()->update();
  }
}

void LogTextArea::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  WindowCoverage::Watch(window()->windowHandle());
  if (endPending_) viewport()->update();
}

// ---- The person's edits ----------------------------------------------------------------------

void LogTextArea::Edited(std::size_t at, const QString& removed, const QString& inserted) {
  wantedX_ = -1;
  Refit();
  EnsureCaretVisible();
  RestartBlink();
  viewport()->update();
  if (!QAccessible::isActive()) return;
  if (!removed.isEmpty()) {
    QAccessibleTextRemoveEvent gone(this, static_cast<int>(at), removed);
    QAccessible::updateAccessibility(&gone);
  }
  if (!inserted.isEmpty()) {
    QAccessibleTextInsertEvent added(this, static_cast<int>(at), inserted);
    QAccessible::updateAccessibility(&added);
  }
  QAccessibleTextCursorEvent caret(this, static_cast<int>(text_.OffsetOf(text_.Caret())));
  QAccessible::updateAccessibility(&caret);
}

void LogTextArea::ReplaceOffsets(std::size_t from, std::size_t to, const QString& text) {
  ReplaceRange(text_.PositionAt(from), text_.PositionAt(to), text);
}

void LogTextArea::ReplaceRange(LogPosition from, LogPosition to, const QString& text) {
  if (to < from) std::swap(from, to);
  // Offsets and the removed text only for screen readers: a key's edit in a long log stays
  // within the lines it touches.
  const bool told = QAccessible::isActive();
  const std::size_t at = told ? text_.OffsetOf(from) : 0;
  const QString removed = told ? ToQString(text_.TextBetween(from, to)) : QString();
  text_.Replace(from, to, ToView(text));
  Edited(at, removed, text);
}

void LogTextArea::Copy() const {
  if (!text_.HasSelection()) return;
  QGuiApplication::clipboard()->setText(ToQString(text_.SelectedText()));
}

void LogTextArea::DeleteSelection() {
  if (!text_.HasSelection()) return;
  const auto [from, to] = text_.Selection();
  ReplaceRange(from, to, QString());
}

void LogTextArea::Cut() {
  Copy();
  DeleteSelection();
}

void LogTextArea::Paste() { Paste(false); }

void LogTextArea::Paste(bool fromSelection) {
  const QMimeData* const source = QGuiApplication::clipboard()->mimeData(
      fromSelection ? QClipboard::Selection : QClipboard::Clipboard);
  if (!BringsText(source)) return;
  const auto [from, to] = text_.Selection();
  ReplaceRange(from, to, source->text());
}

void LogTextArea::SelectAll() {
  text_.SelectAll();
  SelectionChanged();
  viewport()->update();
}

void LogTextArea::SelectOffsets(std::size_t anchor, std::size_t caret) {
  text_.Select(text_.PositionAt(anchor), text_.PositionAt(caret));
  SelectionChanged();
  EnsureCaretVisible();
  viewport()->update();
}

void LogTextArea::ScrollToOffset(std::size_t offset) {
  const LogPosition keep = text_.Caret();
  const LogPosition anchor = text_.Anchor();
  text_.SetCaret(text_.PositionAt(offset), false);
  EnsureCaretVisible();
  text_.Select(anchor, keep);
}

void LogTextArea::SelectionChanged() {
  wantedX_ = -1;
  RestartBlink();
  QClipboard* const clipboard = QGuiApplication::clipboard();
  if (text_.HasSelection() && clipboard->supportsSelection()) {
    clipboard->setText(ToQString(text_.SelectedText()), QClipboard::Selection);
  }
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent caret(this, static_cast<int>(text_.OffsetOf(text_.Caret())));
    QAccessible::updateAccessibility(&caret);
    const auto [from, to] = text_.Selection();
    QAccessibleTextSelectionEvent selection(this, static_cast<int>(text_.OffsetOf(from)),
                                            static_cast<int>(text_.OffsetOf(to)));
    QAccessible::updateAccessibility(&selection);
  }
}

void LogTextArea::MoveCaret(LogPosition to, bool extend, bool keepX) {
  const qreal x = wantedX_;
  const LogPosition before = text_.Caret();
  text_.SetCaret(to, extend);
  SelectionChanged();
  if (keepX) wantedX_ = x;
  EnsureCaretVisible();
  if (extend || before != text_.Caret()) viewport()->update();
}

void LogTextArea::RestartBlink() {
  caretShown_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flash > 0) {
    blink_.start(flash / 2);
  } else {
    blink_.stop();
  }
}

// ---- Keys, mouse, menu -----------------------------------------------------------------------

bool LogTextArea::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // The area's own keys are not the window's shortcuts while it has the focus.
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll) ||
        key->matches(QKeySequence::Delete) || key->matches(QKeySequence::DeleteStartOfWord) ||
        key->matches(QKeySequence::DeleteEndOfWord) || key->key() == Qt::Key_Backspace ||
        key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
        ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) && !key->text().isEmpty() &&
         key->text().at(0).isPrint())) {
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    // Tab is a character here, as in any multi-line text area; Ctrl+Tab moves on.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void LogTextArea::keyPressEvent(QKeyEvent* event) {
  using K = QKeySequence;
  const LogPosition caret = text_.Caret();
  auto step = [&](K::StandardKey plain, K::StandardKey extending) -> int {
    if (event->matches(plain)) return 1;
    if (event->matches(extending)) return 2;
    return 0;
  };
  const int page = std::max(1, RowsThatFit() - 1);
  if (event->matches(K::Copy)) return Copy();
  if (event->matches(K::Cut)) return Cut();
  if (event->matches(K::Paste)) return Paste();
  if (event->matches(K::SelectAll)) return SelectAll();
  if (event->matches(K::DeleteStartOfWord) || event->matches(K::DeleteEndOfWord) ||
      event->key() == Qt::Key_Backspace || event->matches(K::Delete)) {
    const bool backward =
        event->matches(K::DeleteStartOfWord) || event->key() == Qt::Key_Backspace;
    const bool word = event->matches(K::DeleteStartOfWord) || event->matches(K::DeleteEndOfWord);
    LogPosition from = caret;
    LogPosition to = caret;
    if (text_.HasSelection()) {
      std::tie(from, to) = text_.Selection();
    } else if (backward) {
      from = word ? text_.PreviousWordStart(caret) : text_.PreviousCharacter(caret);
    } else {
      to = word ? text_.NextWordStart(caret) : text_.NextCharacter(caret);
    }
    if (from != to) ReplaceRange(from, to, QString());
    return;
  }
  if (int s = step(K::MoveToNextChar, K::SelectNextChar)) return MoveCaret(text_.NextCharacter(caret), s == 2);
  if (int s = step(K::MoveToPreviousChar, K::SelectPreviousChar)) return MoveCaret(text_.PreviousCharacter(caret), s == 2);
  if (int s = step(K::MoveToNextWord, K::SelectNextWord)) return MoveCaret(text_.NextWordStart(caret), s == 2);
  if (int s = step(K::MoveToPreviousWord, K::SelectPreviousWord)) return MoveCaret(text_.PreviousWordStart(caret), s == 2);
  if (int s = step(K::MoveToNextLine, K::SelectNextLine)) return MoveCaret(RowStep(caret, 1), s == 2, true);
  if (int s = step(K::MoveToPreviousLine, K::SelectPreviousLine)) return MoveCaret(RowStep(caret, -1), s == 2, true);
  if (int s = step(K::MoveToNextPage, K::SelectNextPage)) return MoveCaret(RowStep(caret, page), s == 2, true);
  if (int s = step(K::MoveToPreviousPage, K::SelectPreviousPage)) return MoveCaret(RowStep(caret, -page), s == 2, true);
  if (int s = step(K::MoveToStartOfDocument, K::SelectStartOfDocument)) return MoveCaret({0, 0}, s == 2);
  if (int s = step(K::MoveToEndOfDocument, K::SelectEndOfDocument)) return MoveCaret(text_.End(), s == 2);
  if (int s = step(K::MoveToStartOfLine, K::SelectStartOfLine)) {
    const QTextLine row = LayoutOf(caret.line).layout.lineForTextPosition(caret.column);
    return MoveCaret({caret.line, row.isValid() ? row.textStart() : 0}, s == 2);
  }
  if (int s = step(K::MoveToEndOfLine, K::SelectEndOfLine)) {
    const Laid& laid = LayoutOf(caret.line);
    const QTextLine row = laid.layout.lineForTextPosition(caret.column);
    int end = static_cast<int>(text_.Line(caret.line).size());
    // A wrapped row ends before the blank it broke at.
    if (row.isValid() && row.lineNumber() + 1 < laid.rows) end = row.textStart() + row.textLength() - 1;
    return MoveCaret({caret.line, std::max(end, caret.column)}, s == 2);
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const auto [from, to] = text_.Selection();
    return ReplaceRange(from, to, QStringLiteral("\n"));
  }
  const Qt::KeyboardModifiers mods = event->modifiers();
  const QString typed = event->text();
  // Ctrl+Alt is AltGr on some keyboards; Ctrl alone makes no character.
  const bool ctrlOnly = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
  if (!typed.isEmpty() && !ctrlOnly &&
      (typed.at(0).isPrint() || typed.at(0) == QLatin1Char('\t'))) {
    const auto [from, to] = text_.Selection();
    return ReplaceRange(from, to, typed);
  }
  event->ignore();
}

void LogTextArea::inputMethodEvent(QInputMethodEvent* event) {
  if (event->commitString().isEmpty()) return;
  const auto [from, to] = text_.Selection();
  ReplaceRange(from, to, event->commitString());
}

QVariant LogTextArea::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      return const_cast<LogTextArea*>(this)->CaretRect().translated(viewport()->pos());
    case Qt::ImCursorPosition:
      return text_.Caret().column;
    case Qt::ImSurroundingText:
      return ToQString(text_.Line(text_.Caret().line));
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void LogTextArea::mousePressEvent(QMouseEvent* event) {
  const LogPosition at = PositionAt(event->position());
  if (event->button() == Qt::LeftButton) {
    selecting_ = true;
    MoveCaret(at, event->modifiers() & Qt::ShiftModifier);
  } else if (event->button() == Qt::MiddleButton &&
             QGuiApplication::clipboard()->supportsSelection()) {
    text_.SetCaret(at, false);
    Paste(true);
  }
}

void LogTextArea::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  // Dragging beyond the edges scrolls a line at a time.
  QPointF point = event->position();
  const int value = verticalScrollBar()->value();
  if (point.y() < 0 && value > 0) {
    verticalScrollBar()->setValue(value - 1);
  } else if (point.y() > viewport()->height()) {
    verticalScrollBar()->setValue(value + 1);
  }
  point.setY(std::clamp<qreal>(point.y(), 0, viewport()->height() - 1));
  const LogPosition at = PositionAt(point);
  if (at == text_.Caret()) return;
  text_.SetCaret(at, true);
  SelectionChanged();
  viewport()->update();
}

void LogTextArea::mouseReleaseEvent(QMouseEvent*) { selecting_ = false; }

void LogTextArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const auto [from, to] = text_.WordAt(PositionAt(event->position()));
  text_.Select(from, to);
  SelectionChanged();
  viewport()->update();
}

void LogTextArea::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool selected = text_.HasSelection();
  // Each entry acts when triggered, however that comes (a click, a key, a screen reader).
  const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled,
                       auto act) {
    QString label = text;
    if (key != QKeySequence::UnknownKey) {
      label += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
    }
    QAction* const action = menu.addAction(label);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, act);
  };
  add(tr("Cu&t"), QKeySequence::Cut, selected, [this] { Cut(); });
  add(tr("&Copy"), QKeySequence::Copy, selected, [this] { Copy(); });
  add(tr("&Paste"), QKeySequence::Paste, BringsText(QGuiApplication::clipboard()->mimeData()),
      [this] { Paste(); });
  add(tr("Delete"), QKeySequence::UnknownKey, selected, [this] { DeleteSelection(); });
  menu.addSeparator();
  add(tr("Select All"), QKeySequence::SelectAll, text_.Length() > 0, [this] { SelectAll(); });
  menu.exec(event->globalPos());
}

void LogTextArea::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  viewport()->update(CaretRect());
}

void LogTextArea::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  viewport()->update(CaretRect());
}

// ---- For screen readers ----------------------------------------------------------------------

QRect LogTextArea::CharacterRect(std::size_t offset) {
  const LogPosition at = text_.PositionAt(offset);
  if (Number(at.line) < top_.line) return {};
  qreal y = topY_ - top_.row * rowHeight_;
  for (int i = Index(top_.line); i < at.line; ++i) {
    y += LayoutOf(i).rows * rowHeight_;
    if (y > viewport()->height()) return {};
  }
  const QTextLine row = LayoutOf(at.line).layout.lineForTextPosition(at.column);
  if (!row.isValid()) return {};
  const qreal left = row.cursorToX(at.column);
  const std::u16string_view line = text_.Line(at.line);
  const qreal right = at.column < static_cast<int>(line.size()) ? row.cursorToX(at.column + 1) : left;
  return QRectF(kMargin + left, y + row.y(), std::max<qreal>(1, right - left), rowHeight_).toAlignedRect();
}

std::size_t LogTextArea::OffsetAtPoint(QPoint viewportPoint) {
  return text_.OffsetOf(PositionAt(viewportPoint));
}

}  // namespace zeltrak::ui::qt
