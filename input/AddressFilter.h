#pragma once
// Turns away most addresses no mapping can take in a few loads, before any hashing or
// matching: unmapped traffic must cost next to nothing however many mappings are loaded.
// Never turns away an address a mapping takes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeltrak::input {

// Each test is a bit of a 64-bit mask picked by a byte's low six bits, so a few loads and
// shifts decide; a false yes only costs the full look-up.
class AddressFilter {
 public:
  // An upper-cased pattern without wildcards, which only that very address matches.
  void AddExact(std::string_view address) {
    if (address.empty()) {
      anyEmpty_ = true;
      return;
    }
    byLast_[address.size() & 63u] |= Bit(address.back());
  }

  // An upper-cased pattern with wildcards, keyed by a character every address it matches has
  // at a fixed place: the last or the one before it, when what follows the pattern's last '*'
  // fixes them, else the second, when what comes before its first '*' fixes that.
  void AddWildcard(std::string_view pattern) {
    const std::size_t star = pattern.rfind('*');
    const std::string_view tail =
        star == std::string_view::npos ? pattern : pattern.substr(star + 1);
    const std::string_view head = pattern.substr(0, pattern.find('*'));
    if (!tail.empty() && tail.back() != '?') {
      // Whatever its size: the bit goes into every row of the exact table.
      for (std::uint64_t& row : byLast_) row |= Bit(tail.back());
    } else if (tail.size() >= 2 && tail[tail.size() - 2] != '?') {
      beforeLast_ |= Bit(tail[tail.size() - 2]);
    } else if (head.size() >= 2 && head[1] != '?') {
      second_ |= Bit(head[1]);
    } else {
      byLast_.fill(~std::uint64_t{0});  // nothing fixed: every address may match
      anyEmpty_ = true;
    }
  }

  bool MayMatch(std::string_view address) const {
    const std::size_t size = address.size();
    if (size == 0) return anyEmpty_;
    std::uint64_t hits = byLast_[size & 63u] & Bit(address[size - 1]);
    // A pattern keyed by the character before the last or the second takes two at least.
    if (size >= 2) hits |= (beforeLast_ & Bit(address[size - 2])) | (second_ & Bit(address[1]));
    return hits != 0;
  }

 private:
  static std::uint64_t Bit(char c) {
    return std::uint64_t{1} << (static_cast<unsigned char>(c) & 63u);
  }

  // By size: a bit per last character, for the exact patterns of that size and the wildcard
  // ones keyed by their last character.
  std::array<std::uint64_t, 64> byLast_{};
  std::uint64_t beforeLast_ = 0;
  std::uint64_t second_ = 0;
  bool anyEmpty_ = false;  // the empty address may match
};

}  // namespace zeltrak::input
