#include "window/LogText.h"

#include <algorithm>
#include <iterator>

namespace zeltrak::window {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x3000; }

// What a double click or Ctrl+arrow takes as one run: blanks, word characters (letters, digits,
// '_', and anything beyond ASCII that is not a blank), or other marks.
enum class CharClass { kBlank, kWord, kMark };

CharClass ClassOf(char16_t c) {
  if (IsBlank(c)) return CharClass::kBlank;
  if (c >= 0x80 || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
      (c >= u'A' && c <= u'Z')) {
    return CharClass::kWord;
  }
  return CharClass::kMark;
}

// Appends the UTF-16 form of UTF-8 bytes; each ill-formed sequence becomes one U+FFFD.
void AppendUtf16(std::u16string& out, std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(static_cast<char16_t>(lead));
      ++i;
      continue;
    }
    int length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07, lowest = 0x10000;
    }
    int taken = 1;
    bool good = length > 0;
    for (; good && taken < length; ++taken) {
      if (i + static_cast<std::size_t>(taken) >= size || (bytes[i + taken] & 0xC0) != 0x80) {
        good = false;
        break;
      }
      code = (code << 6) | (bytes[i + taken] & 0x3F);
    }
    if (good && (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
      good = false;
      taken = 1;
    }
    if (!good) {
      out.push_back(u'\uFFFD');
      i += static_cast<std::size_t>(std::max(taken, 1));
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += static_cast<std::size_t>(length);
  }
}

}  // namespace

LogText::LogText() : lines_(1) {}

LogPosition LogText::End() const {
  return {LineCount() - 1, static_cast<int>(lines_.back().size())};
}

LogPosition LogText::Clamped(LogPosition position) const {
  position.line = std::clamp(position.line, 0, LineCount() - 1);
  const std::u16string& line = lines_[static_cast<std::size_t>(position.line)];
  position.column = std::clamp(position.column, 0, static_cast<int>(line.size()));
  const auto column = static_cast<std::size_t>(position.column);
  if (column > 0 && column < line.size() && IsLowSurrogate(line[column]) &&
      IsHighSurrogate(line[column - 1])) {
    --position.column;
  }
  return position;
}

std::size_t LogText::OffsetOf(LogPosition position) const {
  position = Clamped(position);
  std::size_t offset = 0;
  for (int i = 0; i < position.line; ++i) offset += lines_[static_cast<std::size_t>(i)].size() + 1;
  return offset + static_cast<std::size_t>(position.column);
}

LogPosition LogText::PositionAt(std::size_t offset) const {
  int line = 0;
  for (; line < LineCount() - 1; ++line) {
    const std::size_t size = lines_[static_cast<std::size_t>(line)].size();
    if (offset <= size) break;
    offset -= size + 1;
  }
  return Clamped({line, static_cast<int>(std::min<std::size_t>(offset, 1u << 30))});
}

std::u16string LogText::TextBetween(LogPosition from, LogPosition to) const {
  from = Clamped(from);
  to = Clamped(to);
  if (to < from) std::swap(from, to);
  const auto first = static_cast<std::size_t>(from.line);
  const auto last = static_cast<std::size_t>(to.line);
  if (first == last) {
    return lines_[first].substr(static_cast<std::size_t>(from.column),
                                static_cast<std::size_t>(to.column - from.column));
  }
  std::size_t size = lines_[first].size() - static_cast<std::size_t>(from.column) + 1 +
                     static_cast<std::size_t>(to.column);
  for (std::size_t i = first + 1; i < last; ++i) size += lines_[i].size() + 1;
  std::u16string text;
  text.reserve(size);
  text.append(lines_[first], static_cast<std::size_t>(from.column));
  for (std::size_t i = first + 1; i < last; ++i) {
    text += u'\n';
    text += lines_[i];
  }
  text += u'\n';
  text.append(lines_[last], 0, static_cast<std::size_t>(to.column));
  return text;
}

std::pair<LogPosition, LogPosition> LogText::Selection() const {
  return caret_ < anchor_ ? std::pair{caret_, anchor_} : std::pair{anchor_, caret_};
}

std::u16string LogText::SelectedText() const { return TextBetween(anchor_, caret_); }

void LogText::SetCaret(LogPosition caret, bool extend) {
  caret_ = Clamped(caret);
  if (!extend) anchor_ = caret_;
}

void LogText::Select(LogPosition anchor, LogPosition caret) {
  anchor_ = Clamped(anchor);
  caret_ = Clamped(caret);
}

void LogText::SelectAll() { Select({}, End()); }

LogPosition LogText::NextCharacter(LogPosition from) const {
  from = Clamped(from);
  const std::u16string& line = lines_[static_cast<std::size_t>(from.line)];
  const auto column = static_cast<std::size_t>(from.column);
  if (column < line.size()) {
    const bool pair =
        IsHighSurrogate(line[column]) && column + 1 < line.size() && IsLowSurrogate(line[column + 1]);
    return {from.line, from.column + (pair ? 2 : 1)};
  }
  return from.line + 1 < LineCount() ? LogPosition{from.line + 1, 0} : from;
}

LogPosition LogText::PreviousCharacter(LogPosition from) const {
  from = Clamped(from);
  if (from.column == 0) {
    if (from.line == 0) return from;
    return {from.line - 1, static_cast<int>(lines_[static_cast<std::size_t>(from.line - 1)].size())};
  }
  // Clamped moves a column inside a surrogate pair to the pair's start.
  return Clamped({from.line, from.column - 1});
}

LogPosition LogText::NextWordStart(LogPosition from) const {
  from = Clamped(from);
  const std::u16string& line = lines_[static_cast<std::size_t>(from.line)];
  auto column = static_cast<std::size_t>(from.column);
  if (column == line.size()) return NextCharacter(from);
  const CharClass run = ClassOf(line[column]);
  if (run != CharClass::kBlank) {
    while (column < line.size() && ClassOf(line[column]) == run) ++column;
  }
  while (column < line.size() && IsBlank(line[column])) ++column;
  return {from.line, static_cast<int>(column)};
}

LogPosition LogText::PreviousWordStart(LogPosition from) const {
  from = Clamped(from);
  if (from.column == 0) return PreviousCharacter(from);
  const std::u16string& line = lines_[static_cast<std::size_t>(from.line)];
  auto column = static_cast<std::size_t>(from.column);
  while (column > 0 && IsBlank(line[column - 1])) --column;
  if (column > 0) {
    const CharClass run = ClassOf(line[column - 1]);
    while (column > 0 && ClassOf(line[column - 1]) == run) --column;
  }
  return {from.line, static_cast<int>(column)};
}

std::pair<LogPosition, LogPosition> LogText::WordAt(LogPosition at) const {
  at = Clamped(at);
  const std::u16string& line = lines_[static_cast<std::size_t>(at.line)];
  if (line.empty()) return {at, at};
  // At the line's end the word is the one before it.
  const std::size_t inside = std::min(static_cast<std::size_t>(at.column), line.size() - 1);
  const CharClass run = ClassOf(line[inside]);
  std::size_t begin = inside;
  std::size_t end = inside + 1;
  while (begin > 0 && ClassOf(line[begin - 1]) == run) --begin;
  while (end < line.size() && ClassOf(line[end]) == run) ++end;
  return {Clamped({at.line, static_cast<int>(begin)}), Clamped({at.line, static_cast<int>(end)})};
}

void LogText::Insert(std::u16string_view text) {
  const auto [from, to] = Selection();
  Replace(from, to, text);
}

void LogText::DeleteBackward(bool word) {
  if (HasSelection()) {
    Insert({});
    return;
  }
  Replace(word ? PreviousWordStart(caret_) : PreviousCharacter(caret_), caret_, {});
}

void LogText::DeleteForward(bool word) {
  if (HasSelection()) {
    Insert({});
    return;
  }
  Replace(caret_, word ? NextWordStart(caret_) : NextCharacter(caret_), {});
}

void LogText::Replace(LogPosition from, LogPosition to, std::u16string_view text) {
  from = Clamped(from);
  to = Clamped(to);
  if (to < from) std::swap(from, to);
  if (from == to && text.empty()) {
    SetCaret(from, false);
    return;
  }
  // The new text's lines, each "\r\n" or lone "\r" a line break.
  std::vector<std::u16string> parts(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  const auto first = static_cast<std::size_t>(from.line);
  const auto last = static_cast<std::size_t>(to.line);
  std::size_t removed = static_cast<std::size_t>(to.column) - static_cast<std::size_t>(from.column);
  for (std::size_t i = first; i < last; ++i) removed += lines_[i].size() + 1;
  std::u16string tail = lines_[last].substr(static_cast<std::size_t>(to.column));
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first + 1),
               lines_.begin() + static_cast<std::ptrdiff_t>(last + 1));
  std::size_t inserted = parts.size() - 1;
  for (const std::u16string& part : parts) inserted += part.size();
  std::u16string& head = lines_[first];
  head.resize(static_cast<std::size_t>(from.column));
  head += parts.front();
  // Never an empty range: libstdc++'s deque moves its elements onto themselves for one,
  // which empties them.
  if (parts.size() > 1) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(first + 1),
                  std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
  }
  std::u16string& end = lines_[first + parts.size() - 1];
  const int caretColumn = static_cast<int>(end.size());
  end += tail;
  length_ = length_ - removed + inserted;
  ++editCount_;
  SetCaret({from.line + static_cast<int>(parts.size()) - 1, caretColumn}, false);
}

void LogText::Append(std::string_view utf8) {
  std::size_t added = 0;
  std::size_t begin = 0;
  while (true) {
    const std::size_t lineBreak = utf8.find('\n', begin);
    const std::string_view piece =
        utf8.substr(begin, lineBreak == std::string_view::npos ? std::string_view::npos
                                                               : lineBreak - begin);
    std::u16string& line = lines_.back();
    const std::size_t size = line.size();
    line.reserve(size + piece.size());
    AppendUtf16(line, piece);
    added += line.size() - size;
    if (lineBreak == std::string_view::npos) break;
    lines_.emplace_back();
    ++added;
    begin = lineBreak + 1;
  }
  length_ += added;
  caret_ = anchor_ = End();
}

void LogText::RemoveFirstLines(int count) {
  count = std::clamp(count, 0, LineCount() - 1);
  for (int i = 0; i < count; ++i) {
    length_ -= lines_.front().size() + 1;
    lines_.pop_front();
  }
  firstLineNumber_ += count;
  const auto shift = [count](LogPosition& position) {
    position = position.line < count ? LogPosition{} : LogPosition{position.line - count, position.column};
  };
  shift(caret_);
  shift(anchor_);
}

void LogText::Clear() {
  firstLineNumber_ += LineCount();
  lines_.assign(1, std::u16string());
  length_ = 0;
  ++editCount_;
  caret_ = anchor_ = {};
}

void WrapLogLine(std::u16string_view line, const float* advances, float width,
                 std::vector<int>& rowStarts) {
  rowStarts.assign(1, 0);
  const std::size_t size = line.size();
  if (size > static_cast<std::size_t>(kLogUnwrappedLineChars) || width <= 0) return;
  std::size_t rowStart = 0;
  std::size_t breakAt = 0;  // behind the row's last blank; 0: none yet
  float x = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const float advance = advances[i];
    // Blanks may stand past the edge, as in a text area: a row breaks after them.
    if (IsBlank(line[i])) {
      x += advance;
      breakAt = i + 1;
      continue;
    }
    const bool secondHalf = i > 0 && IsLowSurrogate(line[i]) && IsHighSurrogate(line[i - 1]);
    if (x + advance > width && i > rowStart && !secondHalf) {
      const std::size_t next = breakAt > rowStart ? breakAt : i;
      rowStarts.push_back(static_cast<int>(next));
      rowStart = next;
      breakAt = 0;
      x = 0;
      for (std::size_t j = next; j < i; ++j) x += advances[j];
    }
    x += advance;
  }
}

}  // namespace zeltrak::window
