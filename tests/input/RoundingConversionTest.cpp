#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

#include "input/RoundingConversion.h"

namespace zeltrak::input {
namespace {

struct Case {
  double value;
  std::optional<std::int32_t> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.value; }

class RoundingConversionTest : public testing::TestWithParam<Case> {};

TEST_P(RoundingConversionTest, RoundsHalfToEvenThenKeepsLow32Bits) {
  EXPECT_EQ(RoundingConversion(GetParam().value), GetParam().expected) << GetParam().value;
}

constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, RoundingConversionTest,
    testing::Values(
        // Halves to the even neighbour, on both sides of zero.
        Case{22.5, 22}, Case{7.5, 8}, Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0},
        Case{-1.5, -2}, Case{-2.5, -2}, Case{-3.5, -4},
        // Near halves go to the nearer integer.
        Case{0.49999999999999994, 0}, Case{-0.49999999999999994, 0}, Case{2.5000000000000004, 3},
        Case{-0.7, -1}, Case{0.7, 1}, Case{-0.0, 0},
        // The low 32 bits of the 64-bit value, read as signed.
        Case{5760000000.0, 1465032704}, Case{2147483648.0, -2147483647 - 1}, Case{4294967295.0, -1},
        Case{-4294967296.0, 0}, Case{kTwoTo63 - 1024.0, -1024}, Case{-(kTwoTo63 - 1024.0), 1024},
        Case{4503599627370497.0, 1},
        // No conversion: not finite, or magnitude 2^63 and up.
        Case{kNaN, std::nullopt}, Case{kInf, std::nullopt}, Case{-kInf, std::nullopt},
        Case{kTwoTo63, std::nullopt}, Case{-kTwoTo63, std::nullopt}, Case{1e300, std::nullopt}));

TEST(ScaledConversionTest, MultipliesWithoutIntermediateRounding) {
  // 1080 x 0.2f is 216.0000032..., 1920 x 0.01171875f exactly 22.5.
  EXPECT_EQ(ScaledConversion(1080, 0.2f), 216);
  EXPECT_EQ(ScaledConversion(1920, 0.01171875f), 22);
  EXPECT_EQ(ScaledConversion(1080, 0.1875f), 202);
  // A float product would round 16777217 x 1.0f to 16777216.
  EXPECT_EQ(ScaledConversion(16777217, 1.0f), 16777217);
  EXPECT_EQ(ScaledConversion(1920, std::numeric_limits<float>::max()), std::nullopt);
}

}  // namespace
}  // namespace zeltrak::input
