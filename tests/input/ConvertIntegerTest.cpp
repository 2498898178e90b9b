#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "input/ConvertInteger.h"

namespace zeltrak::input {
namespace {

struct Case {
  std::string text;
  std::int32_t value;
  std::int32_t errorPosition;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ConvertIntegerTest : public testing::TestWithParam<Case> {};

TEST_P(ConvertIntegerTest, GivesValueAndErrorPosition) {
  const Case& c = GetParam();
  const ConvertedInteger result = ConvertInteger(c.text);
  EXPECT_EQ(result.value, c.value) << '"' << c.text << '"';
  EXPECT_EQ(result.errorPosition, c.errorPosition) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(WholeNumbers, ConvertIntegerTest,
                         testing::Values(
                             // Every way of writing 7001.
                             Case{"7001", 7001, 0}, Case{"+7001", 7001, 0}, Case{"  7001", 7001, 0},
                             Case{"007001", 7001, 0}, Case{"$1B59", 7001, 0},
                             Case{"x1B59", 7001, 0}, Case{"X1B59", 7001, 0},
                             Case{"0x1b59", 7001, 0}, Case{"0X1B59", 7001, 0},
                             Case{"-7001", -7001, 0}, Case{"0", 0, 0}, Case{"-0", 0, 0},
                             Case{"065", 65, 0}, Case{"$fF", 255, 0},
                             // Range ends.
                             Case{"2147483647", 2147483647, 0},
                             Case{"-2147483648", -2147483647 - 1, 0}, Case{"$FFFFFFFF", -1, 0},
                             Case{"$7FFFFFFF", 2147483647, 0},
                             Case{"$80000000", -2147483647 - 1, 0}));

INSTANTIATE_TEST_SUITE_P(
    Failures, ConvertIntegerTest,
    testing::Values(
        // Trailing or inner text stops at that character, keeping what was built.
        Case{"7001 ", 7001, 5}, Case{"70 01", 70, 3}, Case{"6A", 6, 2}, Case{"-6A", 6, 3},
        Case{"6 5", 6, 2}, Case{"Edit1", 0, 1}, Case{"A", 0, 1}, Case{"FFFFFFFF", 0, 1},
        Case{"\t5", 0, 1}, Case{"$12G", 0x12, 4},
        // Nothing, or a sign or prefix with nothing after it: one past the end.
        Case{"", 0, 1}, Case{"   ", 0, 4}, Case{"-", 0, 2}, Case{"+", 0, 2}, Case{"$", 0, 2},
        Case{"X", 0, 2}, Case{"0X", 0, 3}, Case{" $", 0, 3},
        // No sign before a hexadecimal prefix.
        Case{"-$41", 0, 2}, Case{"-0X41", 0, 3}, Case{"+$41", 0, 2},
        // Too many digits: stops at the digit that would not fit.
        Case{"2147483650", 214748365, 10}, Case{"$100000000", 0x10000000, 10},
        Case{"$123456789", 0x12345678, 10},
        // Fits the digit test but not the range: fails after the last digit.
        Case{"2147483648", -2147483647 - 1, 11}, Case{"-2147483649", -2147483647, 12}));

}  // namespace
}  // namespace zeltrak::input
