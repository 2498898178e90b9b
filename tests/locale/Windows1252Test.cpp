/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions. One table of byte
 * and text pairs feeds a decoding and an encoding test, so each pair must convert losslessly both
 * ways. Input that has no such pair, being outside the code page or malformed, has a separate
 * one-way test.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "locale/Windows1252.h"

namespace zeltrak::locale {
namespace {

struct Case {
  std::string windows1252;
  std::string utf8;
};

void PrintTo(const Case& c, std::ostream* os) { *os << testing::PrintToString(c.utf8); }

class Windows1252Test : public testing::TestWithParam<Case> {};

TEST_P(Windows1252Test, DecodesEveryByte) {
  // The text already in the string must survive, which shows that the function appends and does
  // not overwrite.
  std::string out = "kept:";
  AppendUtf8FromWindows1252(out, GetParam().windows1252);
  EXPECT_EQ(out, "kept:" + GetParam().utf8);
}

TEST_P(Windows1252Test, EncodesBack) {
  std::string out;
  AppendWindows1252FromUtf8(out, GetParam().utf8);
  EXPECT_EQ(out, GetParam().windows1252);
}

// The control bytes are given with a length of 4 because the leading NUL would otherwise end the
// literal at once. Byte 0x80 becomes U+20AC, while 0xA0 to 0xFF keep their number as code point.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Windows1252Test,
    testing::Values(Case{"", ""}, Case{"/CURSOR 0x41", "/CURSOR 0x41"},
                    Case{std::string("\x00\x01\x1F\x7F", 4), std::string("\x00\x01\x1F\x7F", 4)},
                    Case{"L\xE4nge ", "L\u00e4nge "}, Case{"\x80", "\u20ac"},
                    Case{"\x8A\x9F", "\u0160\u0178"}, Case{"\x99", "\u2122"},
                    Case{"\xA0\xFF", "\u00a0\u00ff"}, Case{"\xDF", "\u00df"},
                    // Unassigned in the code page: the C1 control of the same number.
                    Case{"\x81\x8D\x8F\x90\x9D", "\u0081\u008d\u008f\u0090\u009d"}));

// A well-formed character gives one question mark however many bytes it has, so the four bytes of
// U+1F600 give one. After a bad lead byte, decoding resumes at the next byte: "(" survives after
// 0xC3, and FF C0 80 gives three marks.
TEST(Windows1252FromUtf8Test, UnknownOrBrokenTextBecomesQuestionMarks) {
  struct {
    std::string utf8;
    std::string expected;
  } cases[] = {
      {"\u0416", "?"},          // Cyrillic, not in the code page
      {"\U0001F600x", "?x"},    // outside the basic plane
      {"\xC3", "?"},            // cut short
      {"\xC3(", "?("},          // bad continuation
      {"\xFF\xC0\x80", "???"},  // never valid
  };
  for (const auto& c : cases) {
    std::string out;
    AppendWindows1252FromUtf8(out, c.utf8);
    EXPECT_EQ(out, c.expected) << c.utf8;
  }
}

}  // namespace
}  // namespace zeltrak::locale
