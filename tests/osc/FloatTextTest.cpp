#include <gtest/gtest.h>

#include <cmath>

#include "osc/FloatTextExact.h"
#include "osc/TraceText.h"
#include "tests/osc/OscTestSupport.h"

namespace zeltrak::osc {
namespace {

using test::FloatOf;

struct FloatTextCase {
  std::uint32_t bits;
  const char* expected;  // with "." as the separator
};

// Expected texts worked out independently with exact decimal arithmetic.
constexpr FloatTextCase kFloatCases[] = {
    {0x3E800000, "0.2500000"},                   // 0.25
    {0x3F400000, "0.7500000"},                   // 0.75
    {0x3F000000, "0.5000000"},                   // 0.5
    {0x3DCCCCCD, "0.1000000"},                   // nearest to 0.1
    {0xBF800000, "-1.0000000"},                  // -1
    {0x3B800000, "0.0039063"},                   // 2^-8: an exact tie rounds up
    {0xBB800000, "-0.0039063"},                  // and away from zero when negative
    {0x3E640000, "0.2226563"},                   // 0.22265625, another exact tie
    {0x340637BD, "0.0000001"},                   // 1.2499999968e-7, just below a tie
    {0x47F12065, "123456.7890625"},              // nearest to 123456.789
    {0x4640E6B7, "12345.6787109"},               // nearest to 12345.6789
    {0xC2F6E979, "-123.4560013"},                // nearest to -123.456
    {0x3C23D70A, "0.0100000"},                   // 0.00999999977...: carry over the nines
    {0x3F7FFFFF, "0.9999999"},                   // largest below 1
    {0x3F800001, "1.0000001"},                   // smallest above 1
    {0x4AFFFFFF, "8388607.5000000"},             // 2^23 - 0.5
    {0x4B7FFFFF, "16777215.0000000"},            // 2^24 - 1
    {0x4B800000, "16777216.0000000"},            // 2^24
    {0x51BA43B7, "99999997952.0000000"},         // nearest to 1e11
    {0x5BB1A2BC, "99999998430674944.0000000"},   // nearest to 1e17
    {0x5D5E0B6B, "999999984306749440.0000000"},  // the float nearest to 1e18 lies below it
    {0x5D5E0B6C, "1.00000005302622618E18"},      // the next one up is written in scientific
    {0x5E5E0B6B, "3.99999993722699776E18"},
    {0x60AD78EC, "1.00000002004087734E20"},  // nearest to 1e20
    {0x7F7FFFFF, "3.4028234663852886E38"},   // largest finite, trailing zero dropped
    {0xFF7FFFFF, "-3.4028234663852886E38"},
    {0x80000000, "0.0000000"},  // negative zero: no sign
    {0x00000001, "0.0000000"},  // smallest subnormal
    {0x80000001, "0.0000000"},
    {0x007FFFFF, "0.0000000"},   // largest subnormal
    {0x33D6BF95, "0.0000001"},   // nearest to 1e-7
    {0xB356BF95, "-0.0000001"},  // -5.00000006e-8 rounds away from zero
    {0xB32BCC77, "0.0000000"},   // -4e-8 rounds to zero: no sign
    {0xB3527412, "0.0000000"},   // -4.9e-8
    {0xB2D6BF95, "0.0000000"},   // -2.5e-8
    {0xB4210FB0, "-0.0000002"},  // -1.50000005e-7
    {0x7F800000, "INF"},
    {0xFF800000, "-INF"},
    {0x7FC00000, "NAN"},
    {0xFFC00000, "NAN"},  // sign of a NaN is not shown
    {0x7FA00001, "NAN"},  // signalling
};

TEST(FloatText, MatchesTheRoundingRule) {
  for (const FloatTextCase& c : kFloatCases) {
    SCOPED_TRACE(c.expected);
    std::string out = "Float: ";
    AppendFloatText(out, FloatOf(c.bits), ".");
    EXPECT_EQ(out, std::string("Float: ") + c.expected);

    std::string exact;
    AppendFloatTextExact(exact, FloatOf(c.bits), ".");
    EXPECT_EQ(exact, c.expected);
  }
}

TEST(FloatText, UsesTheRegionalDecimalSeparator) {
  struct Case {
    std::uint32_t bits;
    const char* separator;
    const char* expected;
  };
  const Case cases[] = {
      {0x3E800000, ",", "0,2500000"},        {0xBB800000, ",", "-0,0039063"},
      {0x80000000, ",", "0,0000000"},        {0x60AD78EC, ",", "1,00000002004087734E20"},
      {0x3DCCCCCD, "", "01000000"},          {0x47F12065, "<>", "123456<>7890625"},
      {0x4B800000, ",", "16777216,0000000"},  // the exact route too
  };
  for (const Case& c : cases) {
    std::string out;
    AppendFloatText(out, FloatOf(c.bits), c.separator);
    EXPECT_EQ(out, c.expected);
  }
}

// The fast route must agree with the exact one everywhere; the whole bit space was compared
// once offline, this keeps a spread of it and the neighbourhoods of the ties in every run.
TEST(FloatText, FastRouteAgreesWithExactRoute) {
  std::string fast;
  std::string exact;
  int compared = 0;
  auto compare = [&](std::uint32_t bits) {
    fast.clear();
    exact.clear();
    AppendFloatText(fast, FloatOf(bits), ".");
    AppendFloatTextExact(exact, FloatOf(bits), ".");
    ASSERT_EQ(fast, exact) << std::hex << bits;
    ++compared;
  };
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFF; bits += 65521) {
    compare(static_cast<std::uint32_t>(bits));
  }
  for (const FloatTextCase& c : kFloatCases) {
    for (std::uint32_t d = 0; d < 64; ++d) {
      compare(c.bits + d);
      compare(c.bits - d);
    }
  }
  EXPECT_GT(compared, 65000);
}

TEST(DumpText, HexFieldsAndCharacters) {
  struct Case {
    std::uint8_t bytes[4];
    const char* expected;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x00, 0x02}, " 0  0  0  2 - .... "},
      {{0x41, 0x42, 0x00, 0x00}, "41 42  0  0 - AB.. "},
      {{0x0A, 0x1F, 0x20, 0x7F}, " A 1F 20 7F - .. \x7F "},
      {{0x80, 0xE4, 0xFF, 0xab}, "80 E4 FF AB - \x80\xE4\xFF\xAB "},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendDumpLine(out, c.bytes);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace zeltrak::osc
