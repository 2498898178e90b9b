// Which senders are handled: the address texts --allow and --bind take, prefix matching, and
// one report per refused address with a bounded memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "net/SenderFilter.h"

namespace zeltrak::net {
namespace {

using Verdict = SenderFilter::Verdict;

TEST(SenderFilterTest, DottedDecimalTexts) {
  struct {
    const char* text;
    std::optional<std::uint32_t> address;
  } cases[] = {
      {"127.0.0.1", 0x7F000001},       {"0.0.0.0", 0},
      {"255.255.255.255", 0xFFFFFFFF}, {"192.168.1.20", 0xC0A80114},
      {"10.0.0.256", std::nullopt},    {"10.0.0", std::nullopt},
      {"10.0.0.1.", std::nullopt},     {"10.0.0.1.2", std::nullopt},
      {".10.0.0.1", std::nullopt},     {"10..0.1", std::nullopt},
      {"010.0.0.1", std::nullopt},     {"10.0.0.1 ", std::nullopt},
      {"+10.0.0.1", std::nullopt},     {"1000.0.0.1", std::nullopt},
      {"localhost", std::nullopt},     {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseIPv4(c.text), c.address) << c.text;
    if (c.address) {
      EXPECT_EQ(IPv4Text(*c.address), c.text);
    }
  }
}

TEST(SenderFilterTest, RangesKeepOnlyTheirPrefix) {
  struct {
    const char* text;
    std::optional<AddressRange> range;
  } cases[] = {
      {"192.168.1.0/24", AddressRange{0xC0A80100, 24}},
      {"192.168.1.77/24", AddressRange{0xC0A80100, 24}},  // host bits ignored
      {"127.0.0.2", AddressRange{0x7F000002, 32}},
      {"10.1.2.3/0", AddressRange{0, 0}},
      {"10.1.2.3/32", AddressRange{0x0A010203, 32}},
      {"10.1.2.3/33", std::nullopt},
      {"10.1.2.3/", std::nullopt},
      {"10.1.2.3/08", std::nullopt},
      {"10.1.2.3/-1", std::nullopt},
      {"10.1.2.3/24/8", std::nullopt},
      {"/24", std::nullopt},
      {"any", AddressRange{0, 0}},  // every sender
      {"ANY", std::nullopt},
      {"any/8", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseAddressRange(c.text), c.range) << c.text;
  }
}

TEST(SenderFilterTest, ContainsByPrefix) {
  const AddressRange lan = *ParseAddressRange("192.168.1.0/24");
  // The first and last address of the /24 are inside; the two refused ones lie in the neighbouring
  // blocks above and below it.
  EXPECT_TRUE(lan.Contains(*ParseIPv4("192.168.1.0")));
  EXPECT_TRUE(lan.Contains(*ParseIPv4("192.168.1.255")));
  EXPECT_FALSE(lan.Contains(*ParseIPv4("192.168.2.1")));
  EXPECT_FALSE(lan.Contains(*ParseIPv4("192.168.0.255")));
  // A prefix of 0 needs its own check because shifting a 32-bit value by 32 bits is undefined in
  // C++.
  EXPECT_TRUE(ParseAddressRange("0.0.0.0/0")->Contains(0xFFFFFFFF));
  const AddressRange one = *ParseAddressRange("127.0.0.2");
  EXPECT_TRUE(one.Contains(0x7F000002));
  EXPECT_FALSE(one.Contains(0x7F000001));
  EXPECT_FALSE(one.Contains(0x7F000003));
}

TEST(SenderFilterTest, WithoutRangesEveryoneIsAllowed) {
  SenderFilter filter;
  EXPECT_TRUE(filter.AllowsEveryone());
  for (const std::uint32_t address : {0u, 0x7F000001u, 0xFFFFFFFFu}) {
    EXPECT_EQ(filter.Check(address), Verdict::kAllowed);
  }
}

TEST(SenderFilterTest, EachRefusedAddressIsReportedOnce) {
  SenderFilter filter({*ParseAddressRange("127.0.0.2"), *ParseAddressRange("10.0.0.0/8")});
  EXPECT_FALSE(filter.AllowsEveryone());
  struct {
    const char* sender;
    Verdict verdict;
  } steps[] = {
      {"127.0.0.2", Verdict::kAllowed},          {"10.200.3.4", Verdict::kAllowed},
      {"127.0.0.1", Verdict::kRefusedFirstTime}, {"127.0.0.1", Verdict::kRefused},
      {"11.0.0.1", Verdict::kRefusedFirstTime},  {"127.0.0.2", Verdict::kAllowed},
      {"127.0.0.1", Verdict::kRefused},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(filter.Check(*ParseIPv4(step.sender)), step.verdict) << step.sender;
  }
}

// Distinct addresses fill the memory up to kRememberedRefusals. The next new one gets
// kRefusedTooMany once, and further new ones get the silent kRefused, so the number of reports
// stays bounded however many addresses are forged. Allowed senders are not affected by the full
// memory.
TEST(SenderFilterTest, AFloodOfForgedSendersStopsBeingListed) {
  SenderFilter filter({*ParseAddressRange("127.0.0.2")});
  const std::uint32_t base = *ParseIPv4("20.0.0.0");
  for (std::uint32_t i = 0; i < SenderFilter::kRememberedRefusals; ++i) {
    ASSERT_EQ(filter.Check(base + i), Verdict::kRefusedFirstTime) << i;
  }
  const std::uint32_t next = base + SenderFilter::kRememberedRefusals;
  EXPECT_EQ(filter.Check(next), Verdict::kRefusedTooMany);
  EXPECT_EQ(filter.Check(next + 1), Verdict::kRefused);
  EXPECT_EQ(filter.Check(base), Verdict::kRefused);  // still remembered
  EXPECT_EQ(filter.Check(*ParseIPv4("127.0.0.2")), Verdict::kAllowed);
}

// An empty note means there is nothing to report. For kRefusedTooMany only the address is checked,
// so the rest of that wording may change without breaking the test.
TEST(SenderFilterTest, NotesNameTheAddressWhenThereIsSomethingToSay) {
  const std::uint32_t address = *ParseIPv4("192.0.2.9");
  EXPECT_EQ(SenderFilter::Note(Verdict::kAllowed, address), "");
  EXPECT_EQ(SenderFilter::Note(Verdict::kRefused, address), "");
  EXPECT_EQ(SenderFilter::Note(Verdict::kRefusedFirstTime, address),
            "refused datagrams from 192.0.2.9 (not in --allow)");
  EXPECT_NE(SenderFilter::Note(Verdict::kRefusedTooMany, address).find("192.0.2.9"),
            std::string::npos);
}

}  // namespace
}  // namespace zeltrak::net
