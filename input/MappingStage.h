#pragma once
// The mapping stage: after the designed cursor and key commands, each message whose address a
// mapping names drives that mapping's action with the message's numeric arguments. A table of
// compiled addresses (exact parts hashed, '*' and '?' parts matched), each mapping with a little
// state of its own (its previous value, pressed or not). Nothing mapped acts unless
// Cursorcontrol is ticked. Handling a message allocates nothing.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "input/AddressFilter.h"
#include "input/CursorCommand.h"
#include "input/DesktopInput.h"
#include "input/MappingDefinition.h"
#include "osc/ArgumentSlots.h"

namespace zeltrak::input {

// Argument numbers a mapping may name: 1 to this; a later argument is missing.
inline constexpr int kMostMappedArguments = 64;

// Whether an address pattern would take addresses the built-in commands handle (/CURSOR...,
// /KEY/..., with or without the leading slash, any letter case): such a mapping is refused.
bool ClaimsBuiltInAddress(std::string_view pattern);

class MappingStage {
 public:
  MappingStage();
  ~MappingStage();
  MappingStage(const MappingStage&) = delete;
  MappingStage& operator=(const MappingStage&) = delete;

  // Replaces the table with the enabled ones of `mappings` (indexes stay those of the list);
  // their state starts anew. What the old table held pressed is released first through
  // `desktop`, so nothing stays down that no mapping knows of.
  void SetMappings(const std::vector<MappingDefinition>& mappings, DesktopInput& desktop);

  // One message, while the slots and counts hold its arguments (counts.TypeTags says their
  // order). Returns the index (in the list given to SetMappings) of the last mapping that acted
  // on it, if any did.
  std::optional<std::size_t> Apply(std::string_view upperAddress, const osc::ArgumentSlots& argumentSlots,
                                   const osc::MessageCounts& counts,
                                   const CursorSettings& settings, DesktopInput& desktop) {
    // Inline, so traffic no mapping takes costs a few loads and no call.
    if (empty_) return std::nullopt;
    if (!settings.cursorControl) {
      Pause();
      return std::nullopt;
    }
    if (!filter_.MayMatch(upperAddress)) return std::nullopt;
    return ApplyMatched(upperAddress, argumentSlots, counts, desktop);
  }

  // The stop: lets go of what the mappings hold through `desktop` and starts their state anew,
  // so none of them takes a button it let go for still held.
  void ReleaseAll(DesktopInput& desktop);

  // Whether any enabled mapping is loaded (a cheap test for the hot path).
  bool Empty() const { return empty_; }

 private:
  struct Table;

  // While Cursorcontrol is unticked nothing acts; once it is ticked again the mappings start
  // anew (except what they hold), so what moved meanwhile does not scroll all at once.
  void Pause();
  std::optional<std::size_t> ApplyMatched(std::string_view upperAddress,
                                          const osc::ArgumentSlots& argumentSlots,
                                          const osc::MessageCounts& counts,
                                          DesktopInput& desktop);

  std::unique_ptr<Table> table_;
  AddressFilter filter_;
  bool empty_ = true;
};

}  // namespace zeltrak::input
