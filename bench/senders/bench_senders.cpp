// The sender's consent, checked before each datagram's commands, beside the --allow filter that
// the same place asks when --allow is given (the peer): a loopback sender, an allowed one among
// 256 decided senders, and a flood of forged addresses once the waiting list and the naming
// are full.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "net/SenderFilter.h"
#include "window/SenderConsent.h"

namespace {

using zeltrak::net::AddressRange;
using zeltrak::net::SenderFilter;
using zeltrak::window::SenderConsent;
using zeltrak::window::SenderDecision;

constexpr std::uint32_t kLan = 0xC0A80100u;    // 192.168.1.0
constexpr std::uint32_t kFlood = 0x0A000000u;  // 10.0.0.0, forged senders

// 256 decided senders, the list's bound; the one asked about is allowed.
SenderConsent FullList() {
  SenderConsent consent([] { return std::int64_t{1000}; });
  for (std::uint32_t i = 0; i < SenderConsent::kMaxKnown; ++i) {
    consent.Decide(kLan + i, i % 2 == 0 ? SenderDecision::kAllowed : SenderDecision::kDenied);
  }
  return consent;
}

// Past the waiting list and the named refusals: every further sender is refused silently.
SenderConsent Flooded() {
  SenderConsent consent([] { return std::int64_t{1000}; });
  for (std::uint32_t i = 0; i < SenderConsent::kMaxWaiting + SenderConsent::kNamedRefusals + 1;
       ++i) {
    consent.Check(kFlood + i, 7000);
  }
  return consent;
}

void ConsentLoopback(benchmark::State& state) {
  SenderConsent consent;
  for (auto _ : state) benchmark::DoNotOptimize(consent.Check(0x7F000001u, 9000));
}
BENCHMARK(ConsentLoopback);

void ConsentAllowed(benchmark::State& state) {
  SenderConsent consent = FullList();
  for (auto _ : state) benchmark::DoNotOptimize(consent.Check(kLan + 10, 9000));
}
BENCHMARK(ConsentAllowed);

// As the program runs it: the system's clock read for each sighting.
void ConsentAllowedSystemClock(benchmark::State& state) {
  SenderConsent consent;
  consent.Decide(kLan + 10, SenderDecision::kAllowed);
  for (auto _ : state) benchmark::DoNotOptimize(consent.Check(kLan + 10, 9000));
}
BENCHMARK(ConsentAllowedSystemClock);

void FilterAllowed(benchmark::State& state) {
  SenderFilter filter({AddressRange{kLan, 24}});
  for (auto _ : state) benchmark::DoNotOptimize(filter.Check(kLan + 10));
}
BENCHMARK(FilterAllowed);

void ConsentFlood(benchmark::State& state) {
  SenderConsent consent = Flooded();
  std::uint32_t next = 100000;
  for (auto _ : state) benchmark::DoNotOptimize(consent.Check(kFlood + (next++ & 0xFFFFF), 7000));
}
BENCHMARK(ConsentFlood);

void FilterFlood(benchmark::State& state) {
  SenderFilter filter({AddressRange{kLan, 24}});
  for (std::uint32_t i = 0; i <= SenderFilter::kRememberedRefusals; ++i) filter.Check(kFlood + i);
  std::uint32_t next = 100000;
  for (auto _ : state) benchmark::DoNotOptimize(filter.Check(kFlood + (next++ & 0xFFFFF)));
}
BENCHMARK(FilterFlood);

}  // namespace

BENCHMARK_MAIN();
