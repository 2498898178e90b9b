/*
 * Parses IPv4 addresses and ranges, and decides whether a sender is allowed. Ranges are masked
 * when parsed, so checking one takes a single mask and comparison. Check also records refused
 * addresses, so its verdict depends on earlier calls, and it takes no lock of its own. Note turns
 * that verdict into the line to print, or an empty string.
 */
#include "net/SenderFilter.h"

#include <utility>

namespace zeltrak::net {
namespace {

// Shifting a 32-bit value by 32 is undefined, so 0 bits is handled apart; 24 bits give 0xFFFFFF00.
std::uint32_t PrefixMask(int bits) { return bits == 0 ? 0u : ~std::uint32_t{0} << (32 - bits); }

// A decimal number of one to `maxDigits` digits without a leading zero; nullopt otherwise.
std::optional<std::uint32_t> PlainNumber(std::string_view text, std::size_t maxDigits) {
  // The digit limit also keeps `value` from overflowing: three digits reach 999 at most.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

}  // namespace

std::optional<std::uint32_t> ParseIPv4(std::string_view text) {
  std::uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    const std::size_t dot = text.find('.');
    const bool last = part == 3;
    // The first three parts need a dot after them and the fourth must have none, so "1.2.3" and
    // "1.2.3.4.5" both fail.
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    const auto number = PlainNumber(text.substr(0, dot), 3);
    if (!number || *number > 255) return std::nullopt;
    address = address << 8 | *number;
    if (!last) text.remove_prefix(dot + 1);
  }
  return address;
}

std::string IPv4Text(std::uint32_t address) {
  return std::to_string(address >> 24) + '.' + std::to_string(address >> 16 & 0xFF) + '.' +
         std::to_string(address >> 8 & 0xFF) + '.' + std::to_string(address & 0xFF);
}

bool AddressRange::Contains(std::uint32_t address) const {
  // Needs `network` to have no bits beyond the prefix; a range with such bits would match no
  // address.
  return (address & PrefixMask(bits)) == network;
}

std::optional<AddressRange> ParseAddressRange(std::string_view text) {
  if (text == "any") return AddressRange{0, 0};
  const std::size_t slash = text.find('/');
  const auto address = ParseIPv4(text.substr(0, slash));
  if (!address) return std::nullopt;
  int bits = 32;
  if (slash != std::string_view::npos) {
    const auto number = PlainNumber(text.substr(slash + 1), 2);
    if (!number || *number > 32) return std::nullopt;
    bits = static_cast<int>(*number);
  }
  return AddressRange{*address & PrefixMask(bits), bits};
}

SenderFilter::SenderFilter(std::vector<AddressRange> allowed) : allowed_(std::move(allowed)) {}

SenderFilter::Verdict SenderFilter::Check(std::uint32_t address) {
  if (allowed_.empty()) return Verdict::kAllowed;
  for (const AddressRange& range : allowed_) {
    if (range.Contains(address)) return Verdict::kAllowed;
  }
  if (reported_.contains(address)) return Verdict::kRefused;
  if (reported_.size() < kRememberedRefusals) {
    reported_.insert(address);
    return Verdict::kRefusedFirstTime;
  }
  // Only an address not yet remembered gets here once the set is full. The first one gets
  // kRefusedTooMany, later ones kRefused.
  if (tooManyReported_) return Verdict::kRefused;
  tooManyReported_ = true;
  return Verdict::kRefusedTooMany;
}

std::string SenderFilter::Note(Verdict verdict, std::uint32_t address) {
  switch (verdict) {
    case Verdict::kRefusedFirstTime:
      return "refused datagrams from " + IPv4Text(address) + " (not in --allow)";
    case Verdict::kRefusedTooMany:
      return "refused datagrams from " + IPv4Text(address) +
             " (not in --allow); further refused senders are not listed";
    case Verdict::kAllowed:
    case Verdict::kRefused:
      break;
  }
  return std::string();
}

}  // namespace zeltrak::net
