#pragma once
// Which senders' datagrams are handled: everyone by default, or only the addresses and
// networks given with --allow. Standard library only, shared by zeltrak and zeltrak-trace.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zeltrak::net {

// An IPv4 address in host byte order from strict dotted decimal: four numbers 0-255 of one to
// three digits, no leading zeros (which some tools read as octal), nothing else.
std::optional<std::uint32_t> ParseIPv4(std::string_view text);
std::string IPv4Text(std::uint32_t address);

// ADDR or ADDR/BITS (0-32); host bits beyond the prefix are ignored. "any" is 0.0.0.0/0, every
// sender.
struct AddressRange {
  std::uint32_t network = 0;
  int bits = 32;

  bool Contains(std::uint32_t address) const;
  friend bool operator==(const AddressRange&, const AddressRange&) = default;
};
std::optional<AddressRange> ParseAddressRange(std::string_view text);

class SenderFilter {
 public:
  // The refused addresses remembered, so each is reported once; a flood of forged senders
  // cannot grow it further.
  static constexpr std::size_t kRememberedRefusals = 4096;

  enum class Verdict {
    kAllowed,
    kRefusedFirstTime,  // report this address
    kRefused,           // reported before, or past the remembered ones
    kRefusedTooMany,    // the first refusal past the remembered ones: say reports stop here
  };

  // With no range at all every sender is allowed.
  explicit SenderFilter(std::vector<AddressRange> allowed = {});

  bool AllowsEveryone() const { return allowed_.empty(); }
  Verdict Check(std::uint32_t address);

  // The line for standard error a verdict calls for, without the program name; empty when
  // there is nothing to say.
  static std::string Note(Verdict verdict, std::uint32_t address);

 private:
  std::vector<AddressRange> allowed_;
  std::unordered_set<std::uint32_t> reported_;
  bool tooManyReported_ = false;
};

}  // namespace zeltrak::net
