// The monitor log's text: what the log appends and trims, and what a person's keys, mouse and
// clipboard do to it, checked on the text, the caret and the counts the views rely on.

#include "window/LogText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace zeltrak::window {
namespace {

// The whole text with the caret shown as '|' and the anchor, where something is selected, as
// '^', so a case reads as what a person sees.
std::u16string Shown(const LogText& text) {
  std::u16string shown;
  for (int line = 0; line < text.LineCount(); ++line) {
    if (line > 0) shown += u'\n';
    const std::u16string_view content = text.Line(line);
    for (int column = 0; column <= static_cast<int>(content.size()); ++column) {
      if (text.Caret() == LogPosition{line, column}) shown += u'|';
      if (text.HasSelection() && text.Anchor() == LogPosition{line, column}) shown += u'^';
      if (column < static_cast<int>(content.size())) shown += content[column];
    }
  }
  return shown;
}

// The invariants every view leans on: the length is the whole text's, a line per line break.
void ExpectConsistent(const LogText& text) {
  const std::u16string whole = text.WholeText();
  EXPECT_EQ(text.Length(), whole.size());
  EXPECT_EQ(text.LineCount(), static_cast<int>(std::count(whole.begin(), whole.end(), u'\n')) + 1);
  EXPECT_EQ(text.OffsetOf(text.End()), whole.size());
}

TEST(LogTextTest, AppendsLinesAsTheLogWritesThem) {
  LogText text;
  EXPECT_EQ(text.LineCount(), 1);
  EXPECT_TRUE(text.EndsWithLineBreak());
  text.Append(" \n");
  text.Append("Message, Size:  20\n/CURSOR\n");
  EXPECT_EQ(text.LineCount(), 4);
  EXPECT_TRUE(text.EndsWithLineBreak());
  EXPECT_EQ(text.WholeText(), u" \nMessage, Size:  20\n/CURSOR\n");
  EXPECT_EQ(text.Caret(), text.End());
  ExpectConsistent(text);

  // Text behind the last break (typed by the user) is continued, not broken.
  text.Append("typed");
  text.Append(" on");
  EXPECT_FALSE(text.EndsWithLineBreak());
  EXPECT_EQ(text.Line(3), u"typed on");

  // UTF-8 as it comes: a 4-byte character as a surrogate pair, ill-formed bytes each one
  // replacement character, a CR kept as it is.
  LogText wide;
  wide.Append("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x8E\xB9 \xFF\xC3 \xE2\x82 \xED\xA0\x80 a\rb");
  EXPECT_EQ(wide.WholeText(), u"Grüße \U0001F3B9 \uFFFD\uFFFD \uFFFD \uFFFD\uFFFD\uFFFD a\rb");
  ExpectConsistent(wide);
}

TEST(LogTextTest, TrimsAndClearsKeepingTheCaretAndTheLineNumbers) {
  LogText text;
  text.Append("one\ntwo\nthree\n");
  text.Select({1, 1}, {2, 3});
  text.RemoveFirstLines(1);
  EXPECT_EQ(text.FirstLineNumber(), 1);
  EXPECT_EQ(Shown(text), u"t^wo\nthr|ee\n");
  ExpectConsistent(text);
  // A caret inside the removed lines goes to the start; the last line always stays.
  text.RemoveFirstLines(7);
  EXPECT_EQ(text.FirstLineNumber(), 3);
  EXPECT_EQ(text.LineCount(), 1);
  EXPECT_EQ(Shown(text), u"|");
  ExpectConsistent(text);

  // Appending and trimming leave the lines' layouts valid; Clear does not, and numbers the new
  // lines past every old one.
  const auto edits = text.EditCount();
  text.Append("four\nfive");
  text.RemoveFirstLines(1);
  EXPECT_EQ(text.EditCount(), edits);
  EXPECT_EQ(text.FirstLineNumber(), 4);
  text.Clear();
  EXPECT_GT(text.EditCount(), edits);
  EXPECT_EQ(text.FirstLineNumber(), 5);
  EXPECT_EQ(text.WholeText(), u"");
  ExpectConsistent(text);
}

// Each case: the text (caret '|', anchor '^'), an edit, and what it shows after.
struct EditCase {
  const char* name;
  std::u16string before;
  std::function<void(LogText&)> edit;
  std::u16string after;
};

// Builds the text of a case from its shown form.
LogText FromShown(std::u16string_view shown) {
  LogText text;
  LogPosition caret;
  LogPosition anchor{-1, -1};
  std::u16string plain;
  LogPosition at;
  for (const char16_t c : shown) {
    if (c == u'|') {
      caret = at;
    } else if (c == u'^') {
      anchor = at;
    } else {
      plain += c;
      at = c == u'\n' ? LogPosition{at.line + 1, 0} : LogPosition{at.line, at.column + 1};
    }
  }
  text.Insert(plain);
  text.Select(anchor.line < 0 ? caret : anchor, caret);
  return text;
}

TEST(LogTextTest, EditsAsAPersonMakesThem) {
  const std::vector<EditCase> cases = {
      {"typing at the caret", u"ab|c", [](LogText& t) { t.Insert(u"x"); }, u"abx|c"},
      {"typing in a line with lines below", u"a\nb|c\nd\ne", [](LogText& t) { t.Insert(u"x"); },
       u"a\nbx|c\nd\ne"},
      {"typing over a selection across lines", u"a^b\ncd\ne|f",
       [](LogText& t) { t.Insert(u"X"); }, u"aX|f"},
      {"a paste's CR LF and CR become line breaks", u"a|b",
       [](LogText& t) { t.Insert(u"1\r\n2\r3\n"); }, u"a1\n2\n3\n|b"},
      {"Backspace at a line's start joins it to the one above", u"ab\n|cd",
       [](LogText& t) { t.DeleteBackward(); }, u"ab|cd"},
      {"Delete at a line's end joins the next", u"ab|\ncd",
       [](LogText& t) { t.DeleteForward(); }, u"ab|cd"},
      {"Backspace takes a surrogate pair whole", u"a\U0001F3B9|b",
       [](LogText& t) { t.DeleteBackward(); }, u"a|b"},
      {"Delete takes a surrogate pair whole", u"a|\U0001F3B9b",
       [](LogText& t) { t.DeleteForward(); }, u"a|b"},
      {"Backspace takes the selection only", u"ab^cd|e",
       [](LogText& t) { t.DeleteBackward(); }, u"ab|e"},
      {"Ctrl+Backspace takes the word before", u"Float: 0.5 done|",
       [](LogText& t) { t.DeleteBackward(true); }, u"Float: 0.5 |"},
      {"Ctrl+Delete takes the word", u"|Format-Tag: ,ff",
       [](LogText& t) { t.DeleteForward(true); }, u"|-Tag: ,ff"},
      {"Backspace at the very start does nothing", u"|ab",
       [](LogText& t) { t.DeleteBackward(); }, u"|ab"},
      {"a replace given back to front", u"|abcdef",
       [](LogText& t) { t.Replace({0, 4}, {0, 1}, u"-"); }, u"a-|ef"},
      {"select all", u"ab\nc|d", [](LogText& t) { t.SelectAll(); }, u"^ab\ncd|"},
      {"a caret set inside a surrogate pair stands before it", u"|a\U0001F3B9",
       [](LogText& t) { t.SetCaret({0, 2}, false); }, u"a|\U0001F3B9"},
      {"extending keeps the anchor", u"ab|cd",
       [](LogText& t) { t.SetCaret({0, 4}, true); }, u"ab^cd|"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    LogText text = FromShown(c.before);
    ASSERT_EQ(Shown(text), c.before);
    const auto edits = text.EditCount();
    c.edit(text);
    EXPECT_EQ(Shown(text), c.after);
    ExpectConsistent(text);
    if (text.WholeText() != FromShown(c.before).WholeText()) {
      EXPECT_GT(text.EditCount(), edits);
    }
  }
}

TEST(LogTextTest, CopiesWhatIsSelectedAndCountsOffsetsAcrossLines) {
  LogText text = FromShown(u"Adresse ^/CURSOR\nFormat-Tag: ,ff\nFloat|: 0.25");
  EXPECT_EQ(text.SelectedText(), u"/CURSOR\nFormat-Tag: ,ff\nFloat");
  EXPECT_EQ(text.TextBetween({2, 5}, {0, 8}), text.SelectedText());
  // Offsets count a line break as one; each offset maps back to its place.
  EXPECT_EQ(text.OffsetOf({1, 0}), 16u);
  EXPECT_EQ(text.OffsetOf({2, 5}), 37u);
  for (std::size_t offset = 0; offset <= text.Length(); ++offset) {
    EXPECT_EQ(text.OffsetOf(text.PositionAt(offset)), offset) << offset;
  }
  EXPECT_EQ(text.PositionAt(10'000), text.End());
  EXPECT_EQ(text.Clamped({7, 99}), text.End());
  EXPECT_EQ(text.Clamped({-1, -1}), (LogPosition{0, 0}));
}

TEST(LogTextTest, StepsByCharacterAndWordAsTheCaretKeysDo) {
  const LogText text = FromShown(u"Float: 0.25\n\n  Int: 7 \U0001F3B9x|");
  // Over line breaks and surrogate pairs, stopping at the ends.
  EXPECT_EQ(text.NextCharacter({0, 11}), (LogPosition{1, 0}));
  EXPECT_EQ(text.PreviousCharacter({2, 0}), (LogPosition{1, 0}));
  EXPECT_EQ(text.NextCharacter({2, 9}), (LogPosition{2, 11}));
  EXPECT_EQ(text.PreviousCharacter({2, 11}), (LogPosition{2, 9}));
  EXPECT_EQ(text.NextCharacter(text.End()), text.End());
  EXPECT_EQ(text.PreviousCharacter({0, 0}), (LogPosition{0, 0}));

  struct Step {
    LogPosition from;
    LogPosition next;
    LogPosition previous;
  };
  const std::vector<Step> steps = {
      {{0, 0}, {0, 5}, {0, 0}},    // "Float" then ":"
      {{0, 5}, {0, 7}, {0, 0}},    // ": " to "0"
      {{0, 11}, {1, 0}, {0, 9}},   // line end: on to the next line; back to "25"
      {{1, 0}, {2, 0}, {0, 11}},   // an empty line
      {{2, 0}, {2, 2}, {1, 0}},    // leading blanks
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.from.line) + ":" + std::to_string(step.from.column));
    EXPECT_EQ(text.NextWordStart(step.from), step.next);
    EXPECT_EQ(text.PreviousWordStart(step.from), step.previous);
  }

  // A double click takes the run it hits: a word, the marks, the blanks; at a line's end the
  // word before it.
  using Range = std::pair<LogPosition, LogPosition>;
  EXPECT_EQ(text.WordAt({0, 2}), (Range{{0, 0}, {0, 5}}));
  EXPECT_EQ(text.WordAt({0, 5}), (Range{{0, 5}, {0, 6}}));
  EXPECT_EQ(text.WordAt({0, 11}), (Range{{0, 9}, {0, 11}}));
  EXPECT_EQ(text.WordAt({2, 0}), (Range{{2, 0}, {2, 2}}));
  EXPECT_EQ(text.WordAt({1, 0}), (Range{{1, 0}, {1, 0}}));
}

TEST(LogTextTest, WrapsAfterBlanksOrWhereALineDoesNotFit) {
  struct Case {
    std::u16string line;
    float width;
    std::vector<int> rows;
  };
  const std::vector<Case> cases = {
      {u"abc", 5, {0}},
      {u"abcde", 5, {0}},                // exactly fits
      {u"abc def", 5, {0, 4}},           // after the blank
      {u"ab cd ef gh", 6, {0, 6}},       // the last blank that fits
      {u"abcdefghijkl", 5, {0, 5, 10}},  // no blank: where it does not fit
      {u"abcde     f", 5, {0, 10}},      // blanks stand past the edge
      {u"abcd\U0001F3B9\U0001F3B9", 5, {0, 6}},  // never inside a pair
      {u"", 5, {0}},
      {std::u16string(kLogUnwrappedLineChars + 1, u'x'), 5, {0}},  // too long to wrap
      {u"abc def", 0, {0}},
  };
  std::vector<int> rows;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.begin() + std::min<std::size_t>(c.line.size(), 20)));
    // Every unit one wide, the second half of a pair none.
    std::vector<float> advances(c.line.size(), 1.0F);
    for (std::size_t i = 0; i < c.line.size(); ++i) {
      if (c.line[i] >= 0xDC00 && c.line[i] <= 0xDFFF) advances[i] = 0;
    }
    WrapLogLine(c.line, advances.data(), c.width, rows);
    EXPECT_EQ(rows, c.rows);
  }
}

}  // namespace
}  // namespace zeltrak::window
