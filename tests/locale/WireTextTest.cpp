/*
 * Checks how text of unknown encoding from the wire is turned into UTF-8 for display. Each case is
 * first classified by IsWellFormedUtf8 and then converted by AppendUtf8FromWireText. Well-formed
 * UTF-8 must come out unchanged, and all other input must be read byte by byte as Windows-1252.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "locale/WireText.h"

namespace zeltrak::locale {
namespace {

struct Case {
  const char* what;
  std::string wire;
  bool utf8;           // read as UTF-8
  std::string screen;  // the UTF-8 text shown
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class WireTextTest : public testing::TestWithParam<Case> {};

TEST_P(WireTextTest, ShowsUtf8AsItIsAndOtherBytesAsTheCodePage) {
  const Case& c = GetParam();
  // Checked apart from the conversion, so a failure shows whether the classification or the
  // decoding went wrong.
  EXPECT_EQ(IsWellFormedUtf8(c.wire), c.utf8);
  std::string out = "kept:";
  AppendUtf8FromWireText(out, c.wire);
  EXPECT_EQ(out, "kept:" + c.screen);
}

// F4 8F BF BF is U+10FFFF, the last code point, and F4 90 80 80 is already past it and read as
// four single bytes. E2 82 followed by "x" lacks its third byte and shows as U+00E2, U+201A, x.
// Literals such as "\x9F" "e aus" are split because a hex escape would otherwise take the
// following "e" as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, WireTextTest,
    testing::Values(
        Case{"empty", "", true, ""},
        Case{"ascii with controls", std::string("/label\x01\x7F", 8), true,
             std::string("/label\x01\x7F", 8)},
        Case{"utf8 umlauts", "Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen", true,
             "Gr\u00fc\u00dfe aus M\u00fcnchen"},
        Case{"the same in the code page", "Gr\xFC\xDF" "e aus M\xFCnchen", false,
             "Gr\u00fc\u00dfe aus M\u00fcnchen"},
        Case{"three and four byte forms", "\xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", true,
             "\u20ac \U0001F600 \U0010FFFF"},
        // One bad byte makes the whole text the code page's, never a mix.
        Case{"utf8 then a stray byte", "\xC3\xBC\xFC", false, "\u00c3\u00bc\u00fc"},
        Case{"cut off at the end", "ab\xC3", false, "ab\u00c3"},
        Case{"continuation byte first", "\x80x", false, "\u20acx"},
        Case{"overlong slash", "\xC0\xAF", false, "\u00c0\u00af"},
        Case{"overlong three bytes", "\xE0\x80\xAF", false, "\u00e0\u20ac\u00af"},
        Case{"surrogate", "\xED\xA0\x80", false, "\u00ed\u00a0\u20ac"},
        Case{"past U+10FFFF", "\xF4\x90\x80\x80", false, "\u00f4\u0090\u20ac\u20ac"},
        Case{"F5 lead", "\xF5\x80\x80\x80", false, "\u00f5\u20ac\u20ac\u20ac"},
        Case{"missing continuation", "\xE2\x82x", false, "\u00e2\u201ax"}));

}  // namespace
}  // namespace zeltrak::locale
