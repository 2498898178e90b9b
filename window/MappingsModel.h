#pragma once
// The Mappings window's model, written once for every view: the addresses seen since start,
// the mappings of the mapping file, and every change the user makes to them (each saved at
// once). A view of the Mappings window reads what is here and calls the methods; it polls
// SeenVersion and MappingsVersion (on a timer, while it is shown) instead of being told per
// datagram, so a flood costs the view nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/MappingDefinition.h"

namespace zeltrak::window {

// At most this many distinct addresses are listed, so no sender can grow the list; the one
// seen longest ago makes room for a new one.
inline constexpr std::size_t kMostSeenAddresses = 256;

struct SeenAddress {
  std::string address;     // as it arrived (bytes from the wire: decode it for the screen)
  std::string typeTags;    // without the leading comma, "ff"
  std::string lastValues;  // its last numeric values as text, "0.25 0.75" (bounded)
  std::uint64_t count = 0;
};

// A preset shipped with the program.
struct MappingPreset {
  std::string name;        // from the file, "TouchOSC Simple"
  std::string layout;      // the layout or app it is for, from the file
  std::string path;        // the file
};

class MappingsModel {
 public:
  // ---- Read by the view ----------------------------------------------------------------
  // Newest first.
  const std::vector<SeenAddress>& Seen() const;
  const std::vector<input::MappingDefinition>& Mappings() const;
  // Grow by one whenever Seen() or Mappings() (or LastActed) changed.
  std::uint64_t SeenVersion() const;
  std::uint64_t MappingsVersion() const;
  // The mapping that acted last; none before any has.
  std::optional<std::size_t> LastActed() const;
  // The mapping file in use (the remembered one, or --mappings FILE).
  const std::string& FilePath() const;
  // A note in the window's words when the file could not be read or saved (the remembered
  // file was invalid and is left alone, a save failed); empty when all is well.
  const std::string& FileNote() const;
  std::vector<MappingPreset> Presets() const;

  // ---- The user's changes: each is saved at once --------------------------------------
  // A mapping that cannot be taken (an address of the built-in vocabulary, a field out of
  // range) is refused: the text says why, in the window's words, and nothing changes.
  // Nothing returned means done.
  std::optional<std::string> Add(const input::MappingDefinition& mapping);
  std::optional<std::string> Change(std::size_t index, const input::MappingDefinition& mapping);
  void SetEnabled(std::size_t index, bool enabled);
  void Remove(std::size_t index);
  // Replaces the mappings with a preset's; the text says why not, if it could not.
  std::optional<std::string> LoadPreset(const MappingPreset& preset);
};

}  // namespace zeltrak::window
