// Plays arbitrary sequences of the log's appends and trims and a person's edits on the log's
// text, beside a reference kept as one flat string, and checks after every step that both hold
// the same text, that the counts the views rely on agree with it, and that the caret stands
// inside the text and never inside a surrogate pair. Rows of wrapping cover every unit once.
//
// Input: a stream of steps, each an opcode byte followed by what that step reads.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "window/LogText.h"

namespace {

using zeltrak::window::LogPosition;
using zeltrak::window::LogText;
using zeltrak::window::WrapLogLine;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string_view Bytes(std::size_t most) {
    const std::size_t count = std::min<std::size_t>(Byte() % (most + 1), size_ - at_);
    const auto* begin = reinterpret_cast<const char*>(data_ + at_);
    at_ += count;
    return {begin, count};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Text a person may type or paste: a small alphabet with line breaks, CR and surrogates, so
// the interesting cases come often.
std::u16string Typed(std::string_view bytes) {
  static constexpr char16_t kAlphabet[] = {u'a', u' ', u'\n', u'\r', u'.', u'_',
                                           0xD83C, 0xDFB9, u'\u00FC', u'\t'};
  std::u16string text;
  for (const char c : bytes) text += kAlphabet[static_cast<unsigned char>(c) % std::size(kAlphabet)];
  return text;
}

std::u16string Normalised(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      out += u'\n';
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

LogPosition Somewhere(Input& input, const LogText& text) {
  const int line = input.Byte() % (text.LineCount() + 1);
  return {line, static_cast<int>(input.Byte()) - 8};
}

void CheckAgainst(const LogText& text, const std::u16string& reference) {
  const std::u16string whole = text.WholeText();
  Check(whole == reference, "the text differs from the reference");
  Check(text.Length() == whole.size(), "length");
  Check(text.LineCount() ==
            static_cast<int>(std::count(whole.begin(), whole.end(), u'\n')) + 1,
        "line count");
  for (const LogPosition position : {text.Caret(), text.Anchor()}) {
    Check(text.Clamped(position) == position, "caret or anchor outside the text");
  }
  Check(text.OffsetOf(text.PositionAt(text.OffsetOf(text.Caret()))) == text.OffsetOf(text.Caret()),
        "offset round trip");
  Check(text.SelectedText() ==
            reference.substr(text.OffsetOf(text.Selection().first),
                             text.OffsetOf(text.Selection().second) -
                                 text.OffsetOf(text.Selection().first)),
        "selected text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  LogText text;
  std::u16string reference;
  std::vector<int> rows;
  std::vector<float> advances;
  for (int step = 0; step < 200 && !input.Done(); ++step) {
    const std::size_t caret = text.OffsetOf(text.Caret());
    const auto [from, to] = text.Selection();
    const std::size_t selectionFrom = text.OffsetOf(from);
    const std::size_t selectionTo = text.OffsetOf(to);
    switch (input.Byte() % 10) {
      case 0: {  // the log appends (any bytes; the reference takes what the text decoded)
        const std::size_t before = text.Length();
        text.Append(input.Bytes(64));
        reference += text.WholeText().substr(before);
        Check(text.Caret() == text.End() && !text.HasSelection(), "append leaves the caret");
        break;
      }
      case 1: {
        const std::u16string typed = Typed(input.Bytes(16));
        text.Insert(typed);
        reference.replace(selectionFrom, selectionTo - selectionFrom, Normalised(typed));
        break;
      }
      case 2:
      case 3: {
        const bool word = (input.Byte() & 1) != 0;
        const bool back = (input.Byte() & 1) != 0;
        const std::size_t length = reference.size();
        if (back) {
          text.DeleteBackward(word);
        } else {
          text.DeleteForward(word);
        }
        // What went is one range: the selection, or what lies just before or behind the caret.
        // (The caret itself may then stand one unit earlier, where the join made a surrogate
        // pair of two lone halves.)
        const std::size_t removed = length - text.Length();
        Check(removed <= length, "the text grew");
        const std::size_t at = selectionFrom != selectionTo ? selectionFrom
                               : back                       ? caret - std::min(caret, removed)
                                                            : caret;
        Check(selectionFrom == selectionTo || removed == selectionTo - selectionFrom,
              "a delete took other than the selection");
        reference.erase(at, removed);
        break;
      }
      case 4: {
        const LogPosition a = Somewhere(input, text);
        const LogPosition b = Somewhere(input, text);
        const std::u16string typed = Typed(input.Bytes(8));
        const std::size_t fa = text.OffsetOf(a);
        const std::size_t fb = text.OffsetOf(b);
        text.Replace(a, b, typed);
        reference.replace(std::min(fa, fb), std::max(fa, fb) - std::min(fa, fb), Normalised(typed));
        break;
      }
      case 5: {
        const int count = input.Byte() % 8;
        const int lines = std::min(count, text.LineCount() - 1);
        std::size_t cut = 0;
        for (int i = 0; i < lines; ++i) cut = reference.find(u'\n', cut) + 1;
        const auto number = text.FirstLineNumber();
        text.RemoveFirstLines(count);
        reference.erase(0, cut);
        Check(text.FirstLineNumber() == number + lines, "line numbers");
        break;
      }
      case 6:
        text.SetCaret(Somewhere(input, text), (input.Byte() & 1) != 0);
        break;
      case 7: {
        const LogPosition at = Somewhere(input, text);
        const LogPosition stepped[] = {text.NextCharacter(at), text.PreviousCharacter(at),
                                       text.NextWordStart(at), text.PreviousWordStart(at),
                                       text.WordAt(at).first, text.WordAt(at).second};
        for (const LogPosition position : stepped) {
          Check(text.Clamped(position) == position, "a step leaves the text");
        }
        Check(text.NextCharacter(text.Clamped(at)) >= text.Clamped(at), "next goes back");
        Check(text.PreviousCharacter(text.Clamped(at)) <= text.Clamped(at), "previous goes on");
        text.Select(text.WordAt(at).first, text.WordAt(at).second);
        break;
      }
      case 8:
        if ((input.Byte() & 7) == 0) {
          text.Clear();
          reference.clear();
        } else {
          text.SelectAll();
        }
        break;
      default: {  // wrapping the caret's line at some width
        const std::u16string_view line = text.Line(text.Caret().line);
        advances.assign(line.size(), 0);
        for (std::size_t i = 0; i < line.size(); ++i) {
          advances[i] = line[i] >= 0xDC00 && line[i] <= 0xDFFF ? 0 : 1 + (line[i] % 3);
        }
        WrapLogLine(line, advances.data(), static_cast<float>(input.Byte() % 12), rows);
        Check(!rows.empty() && rows.front() == 0, "first row");
        for (std::size_t i = 1; i < rows.size(); ++i) {
          Check(rows[i] > rows[i - 1] && rows[i] < static_cast<int>(line.size()), "rows in order");
          const auto at = static_cast<std::size_t>(rows[i]);
          Check(!(line[at] >= 0xDC00 && line[at] <= 0xDFFF && line[at - 1] >= 0xD800 &&
                  line[at - 1] <= 0xDBFF),
                "a row starts inside a surrogate pair");
        }
        break;
      }
    }
    CheckAgainst(text, reference);
  }
  return 0;
}
