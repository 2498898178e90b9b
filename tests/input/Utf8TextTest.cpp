/*
 * Checks how a UTF-8 byte string becomes the characters to type. Malformed sequences and control
 * characters other than tab and newline are left out, and decoding goes on behind them. The second
 * argument limits the number of characters returned.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "input/Utf8Text.h"

namespace zeltrak::input {
namespace {

struct Case {
  std::string name;
  std::string bytes;
  std::u32string characters;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Utf8TextTest : public testing::TestWithParam<Case> {};

TEST_P(Utf8TextTest, DecodesWhatIsWellFormedAndSkipsTheRest) {
  EXPECT_EQ(TypableCharacters(GetParam().bytes, 100), GetParam().characters);
}

std::string CaseName(const testing::TestParamInfo<Case>& test) { return test.param.name; }

// Some literals are split because a \x escape takes in every hex digit that follows, so "\x80" "b"
// must not be joined. C0 AF is an overlong '/', ED A0 80 would be the surrogate U+D800, and F4 90
// 80 80 would be U+110000, one past the largest character.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8TextTest,
    testing::Values(
        Case{"Greeting", "Gr\xC3\xBC\xC3\x9F" "e, \xE2\x82\xAC!", U"Grüße, €!"},
        Case{"FourBytes", "\xF0\x9F\x98\x80x", U"\U0001F600x"},
        Case{"LargestCharacter", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        Case{"PastTheLargest", "a\xF4\x90\x80\x80" "b", U"ab"},
        Case{"StrayContinuation", "a\x80\xBF" "b", U"ab"},
        Case{"Overlong", "\xC0\xAF\xE0\x80\xAF" "c", U"c"},
        Case{"Surrogate", "\xED\xA0\x80" "d", U"d"},
        // The cut-off sequence loses its lead byte only: what follows is read on its own.
        Case{"CutOffBeforeAscii", "\xE2\x82" "e", U"e"},
        Case{"CutOffAtTheEnd", "f\xE2\x82", U"f"},
        Case{"InvalidLeads", "\xF8\x88\x80\x80\x80\xFF" "g", U"g"},
        Case{"ControlsLeftOut", "a\tb\nc\rd\x1B" "e\x7F\xC2\x85" "f", U"a\tb\ncdef"}),
    CaseName);

// The limit counts characters, not bytes: 2 lets through two of the three letters, which take four
// bytes.
TEST(Utf8TextTest, StopsAtTheMost) {
  EXPECT_EQ(TypableCharacters("\xC3\xBC\xC3\xBC\xC3\xBC", 2), U"üü");
  EXPECT_EQ(TypableCharacters(std::string(20000, 'x'), 8192).size(), 8192u);
}

}  // namespace
}  // namespace zeltrak::input
