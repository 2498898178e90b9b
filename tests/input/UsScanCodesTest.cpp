/*
 * Checks the table that turns virtual-key codes into the scan codes of a US keyboard, first with
 * chosen pairs and then with a sweep over letters and digits. The answer 0 means that there is no
 * key. Codes above 255 also give 0 and are not cut to a byte: 321 is 256 + 65, yet it does not
 * answer as A.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "input/UsScanCodes.h"

namespace zeltrak::input {
namespace {

struct Case {
  std::uint32_t virtualKey;
  std::uint32_t scanCode;
};

// GoogleTest finds this through the parameter's namespace and prints a failing case with it
// instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << "VK " << c.virtualKey; }

class UsScanCodesTest : public testing::TestWithParam<Case> {};

TEST_P(UsScanCodesTest, AnswersAsAUsKeyboard) {
  EXPECT_EQ(UsScanCodeOf(GetParam().virtualKey), GetParam().scanCode)
      << "virtual key " << GetParam().virtualKey;
}

// The mapping is not one-to-one. Right Shift has its own code 54, but both Ctrl keys give 29 and
// both Alt keys 56, and keypad 0 (96) shares 82 with Insert (45). A scan code alone therefore does
// not lead back to one virtual key.
INSTANTIATE_TEST_SUITE_P(
    SpotChecks, UsScanCodesTest,
    testing::Values(
        // Letters and digits at both ends of their rows.
        Case{'A', 30}, Case{'Q', 16}, Case{'P', 25}, Case{'L', 38}, Case{'Z', 44}, Case{'M', 50},
        Case{'1', 2}, Case{'9', 10}, Case{'0', 11},
        // Editing and whitespace.
        Case{8, 14}, Case{9, 15}, Case{13, 28}, Case{27, 1}, Case{32, 57}, Case{20, 58},
        // Modifiers, generic and sided.
        Case{16, 42}, Case{17, 29}, Case{18, 56}, Case{160, 42}, Case{161, 54}, Case{162, 29},
        Case{163, 29}, Case{164, 56}, Case{165, 56}, Case{91, 91}, Case{92, 92}, Case{93, 93},
        // Function keys.
        Case{112, 59}, Case{121, 68}, Case{122, 87}, Case{123, 88}, Case{124, 100}, Case{134, 110},
        Case{135, 118},
        // Navigation block and keypad.
        Case{33, 73}, Case{34, 81}, Case{35, 79}, Case{36, 71}, Case{37, 75}, Case{38, 72},
        Case{39, 77}, Case{40, 80}, Case{45, 82}, Case{46, 83}, Case{96, 82}, Case{101, 76},
        Case{105, 73}, Case{106, 55}, Case{107, 78}, Case{109, 74}, Case{110, 83}, Case{111, 53},
        Case{144, 69}, Case{145, 70}, Case{44, 84},
        // Punctuation.
        Case{186, 39}, Case{187, 13}, Case{188, 51}, Case{189, 12}, Case{190, 52}, Case{191, 53},
        Case{192, 41}, Case{219, 26}, Case{220, 43}, Case{221, 27}, Case{222, 40}, Case{226, 86},
        // No key on a US keyboard, or no virtual key at all.
        Case{0, 0}, Case{1, 0}, Case{5, 0}, Case{108, 0}, Case{255, 0}, Case{256, 0}, Case{321, 0},
        Case{0xFFFFFFFFu, 0}));

TEST(UsScanCodesTableTest, LettersAndDigitsHaveDistinctScanCodes) {
  std::set<std::uint32_t> seen;
  for (std::uint32_t vk = '0'; vk <= '9'; ++vk) seen.insert(UsScanCodeOf(vk));
  for (std::uint32_t vk = 'A'; vk <= 'Z'; ++vk) seen.insert(UsScanCodeOf(vk));
  EXPECT_EQ(seen.size(), 36u);
  // The count above is not enough: one missing key would add a single 0 and still leave 36
  // distinct values.
  EXPECT_EQ(seen.count(0), 0u);
}

}  // namespace
}  // namespace zeltrak::input
