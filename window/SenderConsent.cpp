#include "window/SenderConsent.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>

#include "net/HostAddress.h"
#include "net/SenderFilter.h"

namespace zeltrak::window {
namespace {

constexpr std::string_view kCountKey = "senders";
constexpr std::string_view kAllowWord = "allow";
constexpr std::string_view kDenyWord = "deny";

std::string EntryKey(std::size_t index) { return "sender/" + std::to_string(index); }

// Seconds are all a last sighting needs; time() is the cheapest clock to read with every
// datagram (5 ns beside 28 ns for system_clock::now() in bench/senders).
std::int64_t SystemNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

template <typename Number>
std::optional<Number> WholeNumber(std::string_view text) {
  Number value{};
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
  return value;
}

// "ADDRESS allow|deny SECONDS"; nothing when any part is not one the list can take.
std::optional<KnownSender> ParseEntry(std::string_view text) {
  const std::size_t first = text.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto address = net::ParseIPv4(text.substr(0, first));
  const std::string_view word = text.substr(first + 1, second - first - 1);
  const auto lastSeen = WholeNumber<std::int64_t>(text.substr(second + 1));
  if (!address || !lastSeen || *lastSeen < 0) return std::nullopt;
  KnownSender sender{*address, SenderDecision::kAllowed, *lastSeen};
  if (word == kDenyWord) {
    sender.decision = SenderDecision::kDenied;
  } else if (word != kAllowWord) {
    return std::nullopt;
  }
  return sender;
}

}  // namespace

SenderConsent::SenderConsent(std::function<std::int64_t()> now)
    : now_(now ? std::move(now) : std::function<std::int64_t()>(SystemNow)) {
  waiting_.reserve(kMaxWaiting);
}

SenderConsent::Verdict SenderConsent::Check(std::uint32_t address, int port) {
  // This machine's own programs are the user's.
  if (net::IsLoopback(address)) return Verdict::kAct;
  if (const auto found = known_.find(address); found != known_.end()) {
    found->second.lastSeen = now_();
    return found->second.decision == SenderDecision::kAllowed ? Verdict::kAct : Verdict::kDenied;
  }
  for (const WaitingSender& sender : waiting_) {
    if (sender.address == address) return Verdict::kWaiting;
  }
  if (waiting_.size() < kMaxWaiting) {
    waiting_.push_back(WaitingSender{address, port, std::string(), false});
    return Verdict::kNowWaiting;
  }
  // A flood of forged addresses ends here: nothing grows past these bounds.
  if (named_.contains(address) || namingStopped_) return Verdict::kRefusedFull;
  if (named_.size() < kNamedRefusals) {
    named_.insert(address);
    return Verdict::kRefusedFullFirst;
  }
  namingStopped_ = true;
  return Verdict::kRefusedFullLast;
}

bool SenderConsent::Answer(SenderDecision decision) {
  if (waiting_.empty()) return false;
  const WaitingSender answered = waiting_.front();
  waiting_.erase(waiting_.begin());
  Store(answered.address, decision, now_());
  return true;
}

bool SenderConsent::NameWaiting(std::uint32_t address, const std::string& hostName) {
  for (WaitingSender& sender : waiting_) {
    if (sender.address != address) continue;
    sender.hostName = hostName;
    return true;
  }
  return false;
}

void SenderConsent::MarkLookedUp(std::uint32_t address) {
  for (WaitingSender& sender : waiting_) {
    if (sender.address == address) sender.lookedUp = true;
  }
}

std::vector<KnownSender> SenderConsent::Known() const {
  std::vector<KnownSender> list;
  list.reserve(known_.size());
  for (const auto& [address, sender] : known_) list.push_back(sender);
  std::sort(list.begin(), list.end(),
            [](const KnownSender& a, const KnownSender& b) { return a.address < b.address; });
  return list;
}

void SenderConsent::Decide(std::uint32_t address, SenderDecision decision) {
  const auto found = known_.find(address);
  std::int64_t lastSeen = found != known_.end() ? found->second.lastSeen : 0;
  for (const WaitingSender& sender : waiting_) {
    if (sender.address == address) lastSeen = now_();
  }
  StopWaiting(address);
  Store(address, decision, lastSeen);
}

bool SenderConsent::Forget(std::uint32_t address) { return known_.erase(address) > 0; }

void SenderConsent::Store(std::uint32_t address, SenderDecision decision, std::int64_t lastSeen) {
  if (!known_.contains(address) && known_.size() >= kMaxKnown) {
    const auto oldest = std::min_element(
        known_.begin(), known_.end(),
        [](const auto& a, const auto& b) { return a.second.lastSeen < b.second.lastSeen; });
    known_.erase(oldest);
  }
  known_[address] = KnownSender{address, decision, lastSeen};
}

void SenderConsent::StopWaiting(std::uint32_t address) {
  std::erase_if(waiting_, [address](const WaitingSender& s) { return s.address == address; });
}

void SenderConsent::Read(SettingsStore& store) {
  known_.clear();
  const std::optional<std::string> countText = store.Read(kCountKey);
  if (!countText) return;
  const auto count = WholeNumber<std::size_t>(*countText);
  if (!count) return;
  // A damaged entry is skipped; the others still count.
  for (std::size_t i = 0; i < std::min(*count, kMaxKnown); ++i) {
    const std::optional<std::string> text = store.Read(EntryKey(i));
    if (!text) continue;
    if (const std::optional<KnownSender> sender = ParseEntry(*text)) {
      Store(sender->address, sender->decision, sender->lastSeen);
    }
  }
}

void SenderConsent::Write(SettingsStore& store) const {
  const std::vector<KnownSender> list = Known();
  store.Write(kCountKey, std::to_string(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const KnownSender& sender = list[i];
    store.Write(EntryKey(i), net::IPv4Text(sender.address) + ' ' +
                                 std::string(sender.decision == SenderDecision::kAllowed
                                                 ? kAllowWord
                                                 : kDenyWord) +
                                 ' ' + std::to_string(sender.lastSeen));
  }
}

std::string SenderText(const WaitingSender& sender) {
  std::string text = net::IPv4Text(sender.address) + ':' + std::to_string(sender.port);
  if (!sender.hostName.empty()) text += " (" + sender.hostName + ')';
  return text;
}

std::string LastSeenText(std::int64_t secondsSince1970) {
  if (secondsSince1970 <= 0) return "never";
  const std::time_t time = static_cast<std::time_t>(secondsSince1970);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &time);
#else
  localtime_r(&time, &local);
#endif
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace zeltrak::window
