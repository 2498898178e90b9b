// Whose datagrams steer: loopback at once, others after the user's answer, the waiting list and
// the log's notes bounded whatever arrives, and the decisions remembered in the settings.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/SenderFilter.h"
#include "tests/window/MemoryStore.h"
#include "window/SenderConsent.h"

namespace zeltrak::window::test {
namespace {

using Verdict = SenderConsent::Verdict;

std::uint32_t Address(const char* text) { return *net::ParseIPv4(text); }

struct Clock {
  std::int64_t now = 1000;
};

SenderConsent WithClock(Clock& clock) {
  return SenderConsent([&clock] { return clock.now; });
}

// A sender's datagrams, the user's answers and changes between them, and what each datagram
// gets.
TEST(SenderConsentTest, AsksOnceAndKeepsTheAnswer) {
  Clock clock;
  SenderConsent consent = WithClock(clock);
  const std::uint32_t phone = Address("10.77.0.2");
  const std::uint32_t tablet = Address("10.77.0.3");

  EXPECT_EQ(consent.Check(Address("127.0.0.1"), 9000), Verdict::kAct);
  EXPECT_EQ(consent.Check(Address("127.1.2.3"), 9000), Verdict::kAct);
  EXPECT_EQ(consent.WaitingCount(), 0u);

  EXPECT_EQ(consent.Check(phone, 5000), Verdict::kNowWaiting);
  // The same address from another port is the same sender, still waiting.
  EXPECT_EQ(consent.Check(phone, 5001), Verdict::kWaiting);
  EXPECT_EQ(consent.Check(tablet, 6000), Verdict::kNowWaiting);
  ASSERT_NE(consent.Asking(), nullptr);
  EXPECT_EQ(SenderText(*consent.Asking()), "10.77.0.2:5000");
  EXPECT_EQ(consent.MoreWaiting(), 1u);

  clock.now = 2000;
  ASSERT_TRUE(consent.Answer(SenderDecision::kAllowed));
  EXPECT_EQ(consent.Check(phone, 5000), Verdict::kAct);
  EXPECT_EQ(SenderText(*consent.Asking()), "10.77.0.3:6000");
  EXPECT_EQ(consent.MoreWaiting(), 0u);

  EXPECT_TRUE(consent.NameWaiting(tablet, "tablet.lan"));
  EXPECT_EQ(SenderText(*consent.Asking()), "10.77.0.3:6000 (tablet.lan)");
  ASSERT_TRUE(consent.Answer(SenderDecision::kDenied));
  EXPECT_EQ(consent.Check(tablet, 6000), Verdict::kDenied);
  EXPECT_EQ(consent.Asking(), nullptr);
  EXPECT_FALSE(consent.Answer(SenderDecision::kAllowed));
  EXPECT_FALSE(consent.NameWaiting(tablet, "late.lan"));

  clock.now = 3000;
  EXPECT_EQ(consent.Check(tablet, 6000), Verdict::kDenied);
  EXPECT_EQ(consent.Known(), (std::vector<KnownSender>{{phone, SenderDecision::kAllowed, 2000},
                                                       {tablet, SenderDecision::kDenied, 3000}}));

  // The Senders window turns a decision round, or forgets it: then the sender is asked again.
  consent.Decide(tablet, SenderDecision::kAllowed);
  EXPECT_EQ(consent.Check(tablet, 6000), Verdict::kAct);
  EXPECT_TRUE(consent.Forget(phone));
  EXPECT_FALSE(consent.Forget(phone));
  EXPECT_EQ(consent.Check(phone, 5000), Verdict::kNowWaiting);
  // Decided while waiting: it stops waiting.
  consent.Decide(phone, SenderDecision::kDenied);
  EXPECT_EQ(consent.WaitingCount(), 0u);
  EXPECT_EQ(consent.Check(phone, 5000), Verdict::kDenied);
}

// A flood of forged addresses: the list holds kMaxWaiting, the rest are refused, each named
// once up to kNamedRefusals, then one line says the naming stops, and nothing more.
TEST(SenderConsentTest, FloodOfSendersStaysWithinItsBounds) {
  Clock clock;
  SenderConsent consent = WithClock(clock);
  const std::uint32_t first = Address("10.0.0.1");
  std::vector<int> counts(7, 0);
  const std::size_t senders = SenderConsent::kMaxWaiting + SenderConsent::kNamedRefusals + 100;
  for (int round = 0; round < 2; ++round) {
    for (std::uint32_t i = 0; i < senders; ++i) {
      ++counts[static_cast<int>(consent.Check(first + i, 7000))];
    }
  }
  EXPECT_EQ(consent.WaitingCount(), SenderConsent::kMaxWaiting);
  EXPECT_EQ(counts[static_cast<int>(Verdict::kNowWaiting)], int{SenderConsent::kMaxWaiting});
  EXPECT_EQ(counts[static_cast<int>(Verdict::kWaiting)], int{SenderConsent::kMaxWaiting});
  EXPECT_EQ(counts[static_cast<int>(Verdict::kRefusedFullFirst)],
            int{SenderConsent::kNamedRefusals});
  EXPECT_EQ(counts[static_cast<int>(Verdict::kRefusedFullLast)], 1);
  EXPECT_EQ(counts[static_cast<int>(Verdict::kAct)], 0);
  EXPECT_EQ(consent.MoreWaiting(), 7u);

  // Room again: a sender refused while the list was full is asked when it sends again.
  ASSERT_TRUE(consent.Answer(SenderDecision::kDenied));
  EXPECT_EQ(consent.Check(first + SenderConsent::kMaxWaiting, 7000), Verdict::kNowWaiting);
}

TEST(SenderConsentTest, DecisionsAreRememberedAndDamagedEntriesSkipped) {
  Clock clock;
  MemoryStore store;
  {
    SenderConsent consent = WithClock(clock);
    consent.Check(Address("192.168.1.20"), 9000);
    consent.Answer(SenderDecision::kAllowed);
    consent.Decide(Address("192.168.1.66"), SenderDecision::kDenied);
    consent.Write(store);
  }
  EXPECT_EQ(store.values["senders"], "2");
  EXPECT_EQ(store.values["sender/0"], "192.168.1.20 allow 1000");
  EXPECT_EQ(store.values["sender/1"], "192.168.1.66 deny 0");

  SenderConsent again = WithClock(clock);
  again.Read(store);
  EXPECT_EQ(again.Check(Address("192.168.1.20"), 1), Verdict::kAct);
  EXPECT_EQ(again.Check(Address("192.168.1.66"), 1), Verdict::kDenied);

  store.values = {{"senders", "6"},
                  {"sender/0", "10.1.1.1 allow 5"},
                  {"sender/1", "10.1.1.2 maybe 5"},
                  {"sender/2", "10.1.1.03 allow 5"},
                  {"sender/3", "10.1.1.4 deny -1"},
                  {"sender/4", "10.1.1.5 deny"},
                  {"sender/5", "10.1.1.6 deny 7 x"}};
  SenderConsent damaged = WithClock(clock);
  damaged.Read(store);
  EXPECT_EQ(damaged.Known(), (std::vector<KnownSender>{{Address("10.1.1.1"),
                                                        SenderDecision::kAllowed, 5}}));
  store.values = {{"senders", "many"}, {"sender/0", "10.1.1.1 allow 5"}};
  SenderConsent noCount = WithClock(clock);
  noCount.Read(store);
  EXPECT_TRUE(noCount.Known().empty());
}

TEST(SenderConsentTest, FullListForgetsTheSenderSeenLongestAgo) {
  Clock clock;
  SenderConsent consent = WithClock(clock);
  const std::uint32_t first = Address("10.2.0.1");
  for (std::uint32_t i = 0; i < SenderConsent::kMaxKnown; ++i) {
    clock.now = 100 + i;
    consent.Check(first + i, 1);
    consent.Answer(SenderDecision::kDenied);
  }
  clock.now = 10000;
  consent.Check(first, 1);  // seen again: now the newest
  consent.Check(Address("10.3.0.1"), 1);
  consent.Answer(SenderDecision::kAllowed);
  EXPECT_EQ(consent.Known().size(), SenderConsent::kMaxKnown);
  EXPECT_EQ(consent.Check(first, 1), Verdict::kDenied);
  EXPECT_EQ(consent.Check(first + 1, 1), Verdict::kNowWaiting);  // the oldest went
  EXPECT_EQ(consent.Check(Address("10.3.0.1"), 1), Verdict::kAct);
}

}  // namespace
}  // namespace zeltrak::window::test
