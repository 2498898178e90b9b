#pragma once
// The Mappings window's model, written once for every view: the addresses seen since start,
// the mappings of the mapping file, and every change the user makes to them (each saved at
// once). A view of the Mappings window reads what is here and calls the methods; it polls
// SeenVersion and MappingsVersion (on a timer, while it is shown) instead of being told per
// datagram, so a flood costs the view nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "input/DesktopInput.h"
#include "input/MappingDefinition.h"
#include "input/MappingStage.h"
#include "locale/UserLanguage.h"
#include "osc/ArgumentSlots.h"
#include "window/MappingFile.h"

namespace zeltrak::window {

struct MappingActivity;

// At most this many distinct addresses are listed, so no sender can grow the list; the one
// seen longest ago makes room for a new one.
inline constexpr std::size_t kMostSeenAddresses = 256;

struct SeenAddress {
  // As it first arrived (other letter cases count as the same address, as for the mappings);
  // bytes from the wire: decode it for the screen.
  std::string address;
  std::string typeTags;    // without the leading comma, "ff" (bounded)
  std::string lastValues;  // its last numeric values as text, "0.25 0.75" (bounded)
  std::uint64_t count = 0;
};

// A preset shipped with the program.
struct MappingPreset {
  std::string name;        // from the file, "TouchOSC Simple"
  std::string layout;      // the layout or app it is for, from the file
  std::string path;        // the file
};

// Where the model finds its files, as the start options say.
struct MappingsPlaces {
  // The mapping file: the remembered one in the settings folder, or --mappings FILE; empty
  // keeps the mappings for this run only.
  std::string path;
  bool given = false;  // --mappings FILE
  // The folder of the presets shipped with the program; empty for none.
  std::string presetsFolder;
};

class MappingsModel {
 public:
  // The stage gets each new list, with `desktop` releasing what the old one held; `activity`
  // is where the stage's caller notes which mapping acted.
  MappingsModel(input::MappingStage& stage, input::DesktopInput& desktop,
                const MappingActivity& activity, locale::Language language,
                MappingsPlaces places);
  MappingsModel(const MappingsModel&) = delete;
  MappingsModel& operator=(const MappingsModel&) = delete;

  // Reads the mapping file and hands its mappings to the stage. A file that is missing is
  // made at the first change; one that cannot be read or is invalid leaves the mappings empty
  // and is never written over (FileNote says so).
  void Load();

  // One message as it passes, whether or not Cursorcontrol is ticked. Allocates nothing for an
  // address already listed.
  void Record(std::string_view upperAddress, const osc::ArgumentSlots& slots,
              const osc::MessageCounts& counts);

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

 private:
  // A seen address's last numeric values as they came; made text only when a view asks.
  struct SeenValue {
    char tag = 0;  // 'f', 'i', 'T' or 'F'
    float number = 0;
    std::int32_t whole = 0;
  };
  static constexpr std::size_t kMostSeenValues = 8;
  struct Entry {
    SeenAddress seen;  // its lastValues filled in by Seen()
    std::string key;   // the address upper-cased, as the look-up knows it
    std::array<SeenValue, kMostSeenValues> values{};
    std::uint8_t valueCount = 0;
    bool moreValues = false;
    std::uint32_t newer = kNone;  // towards the newest
    std::uint32_t older = kNone;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  void Unlink(std::uint32_t at);
  void LinkNewest(std::uint32_t at);
  // The changed list to the stage and the file.
  void Changed();
  std::string Refused(const MappingFileError& error) const;

  input::MappingStage& stage_;
  input::DesktopInput& desktop_;
  const MappingActivity& activity_;
  locale::Language language_;
  MappingsPlaces places_;
  MappingFileContent content_;
  // False once the file in use could not be read: it is then left as it is.
  bool writable_ = true;
  std::string fileNote_;
  std::uint64_t mappingsVersion_ = 0;
  // The stage's count of acts when the list last changed: an act before it was the old list's.
  std::uint64_t actsAtChange_ = 0;

  // The seen addresses: a pool in a list from newest to oldest, found by address.
  std::vector<Entry> pool_;
  std::unordered_map<std::string_view, std::uint32_t> byAddress_;
  std::uint32_t newest_ = kNone;
  std::uint32_t oldest_ = kNone;
  std::uint64_t seenVersion_ = 0;
  // Seen() in order, made when a view asks after something changed.
  mutable std::vector<SeenAddress> seenInOrder_;
  mutable std::uint64_t seenInOrderVersion_ = ~std::uint64_t{0};
};

}  // namespace zeltrak::window
