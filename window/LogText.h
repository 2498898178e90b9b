#pragma once
// The monitor log's text as the log's own text area holds it: lines of UTF-16 text, a caret and
// a selection, and the edits a person makes with keys, mouse and clipboard. The views draw only
// the lines on screen from it, so adding lines costs what the lines cost, not a re-layout of the
// whole text; they turn keys and clicks into the calls below.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeltrak::window {

// Lines longer than this (UTF-16 units) are not wrapped but cut at the area's right edge:
// wrapping a line without blanks costs the square of its length in some text engines, and
// such a line is a flood's, not a reader's.
inline constexpr int kLogUnwrappedLineChars = 2000;

// A place between two characters: a line (0 is the first line the text still holds) and a
// column in UTF-16 units, never inside a surrogate pair.
struct LogPosition {
  int line = 0;
  int column = 0;
  auto operator<=>(const LogPosition&) const = default;
};

class LogText {
 public:
  LogText();

  // Always at least one line; the empty line behind a final line break counts.
  int LineCount() const { return static_cast<int>(lines_.size()); }
  std::u16string_view Line(int index) const { return lines_[static_cast<std::size_t>(index)]; }
  // All lines removed from the front since the start (trims and Clear): a view keeps a line's
  // place across trims as FirstLineNumber() + index.
  std::int64_t FirstLineNumber() const { return firstLineNumber_; }
  // UTF-16 units, a line break counted as one.
  std::size_t Length() const { return length_; }
  // Counts the user's edits (typing, pasting, deleting) and Clear: a view that keeps the
  // layout of lines by their number lays them out anew when it changes. Appending and
  // trimming leave the lines that stay unchanged and do not count.
  std::uint64_t EditCount() const { return editCount_; }

  // Offsets in the whole text (a line break counts one) and back; out-of-range values are
  // clamped.
  std::size_t OffsetOf(LogPosition position) const;
  LogPosition PositionAt(std::size_t offset) const;
  LogPosition End() const;
  LogPosition Clamped(LogPosition position) const;

  // The text between two positions (either order), lines separated by "\n".
  std::u16string TextBetween(LogPosition from, LogPosition to) const;
  std::u16string WholeText() const { return TextBetween({}, End()); }

  // The caret and the selection's other end; they are equal when nothing is selected.
  LogPosition Caret() const { return caret_; }
  LogPosition Anchor() const { return anchor_; }
  bool HasSelection() const { return caret_ != anchor_; }
  // Selection start and end, in order.
  std::pair<LogPosition, LogPosition> Selection() const;
  std::u16string SelectedText() const;
  // Moves the caret (clamped); `extend` keeps the anchor, so the selection grows or shrinks.
  void SetCaret(LogPosition caret, bool extend);
  void Select(LogPosition anchor, LogPosition caret);
  void SelectAll();

  // Steps for the caret's keys, within the text's bounds.
  LogPosition NextCharacter(LogPosition from) const;  // over a line break to the next line
  LogPosition PreviousCharacter(LogPosition from) const;
  LogPosition NextWordStart(LogPosition from) const;  // Ctrl+Right
  LogPosition PreviousWordStart(LogPosition from) const;  // Ctrl+Left
  // The word (letters, digits, '_') or run of other non-blank characters or of blanks at a
  // position, as a double click selects it.
  std::pair<LogPosition, LogPosition> WordAt(LogPosition at) const;

  // The user's edits at the caret. Insert replaces the selection with `text`; a "\r\n" or a
  // lone "\r" in it becomes a line break, other characters stay as they are. The caret stands
  // behind what was inserted, nothing selected.
  void Insert(std::u16string_view text);
  // Backspace and Delete: the selection if there is one, else the character (or, with `word`,
  // the rest of the word) before or after the caret.
  void DeleteBackward(bool word = false);
  void DeleteForward(bool word = false);
  // Replaces the text between two positions (either order); the caret goes behind the new
  // text. For screen readers' and other tools' edits.
  void Replace(LogPosition from, LogPosition to, std::u16string_view text);

  // The log's own edits.
  bool EndsWithLineBreak() const { return lines_.back().empty(); }
  // Appends UTF-8 text ("\n" between lines; ill-formed bytes become U+FFFD) at the end; the
  // caret then stands behind it, nothing selected.
  void Append(std::string_view utf8);
  // Removes the first `count` lines with their line breaks (all but the last at most).
  void RemoveFirstLines(int count);
  // Empties the text: one empty line.
  void Clear();

 private:
  std::deque<std::u16string> lines_;
  std::size_t length_ = 0;
  std::int64_t firstLineNumber_ = 0;
  std::uint64_t editCount_ = 0;
  LogPosition caret_;
  LogPosition anchor_;
};

// Where the rows of a wrapped line start, for a view that lays lines out itself: a row ends
// after the last blank that fits in `width`, or, where none does, before the first character
// that does not fit; every row holds at least one character. `advances[i]` is the width of
// UTF-16 unit i of `line` (0 for the second half of a surrogate pair). The first row start is
// always 0. Lines longer than kLogUnwrappedLineChars are one row.
void WrapLogLine(std::u16string_view line, const float* advances, float width,
                 std::vector<int>& rowStarts);

}  // namespace zeltrak::window
