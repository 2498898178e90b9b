/*
 * Keeps the addresses seen since start and the user's list of mappings for the Mappings window.
 * Record puts passing messages into a bounded pool, linked from newest to oldest, and leaves the
 * number formatting to Seen, which rebuilds its ordered copy only when the version has moved. Load
 * and the edits work on content_; an edit that alters something ends in Changed, which hands the
 * list to the stage and then saves it. A view compares the two version numbers to learn when to
 * read again.
 */
#include "window/MappingsModel.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>

#include "window/Messages.h"
#include "window/WindowModel.h"

namespace zeltrak::window {
namespace {

// A seen address keeps this much of its type tags, so a long message costs no more than a
// short one.
constexpr std::size_t kMostSeenTypeTags = 32;

// to_chars without a precision writes the shortest text that reads back as the same value and
// ignores the locale: 0.25f gives "0.25", with a point under German settings too. The buffer is
// longer than a float or 32-bit integer needs, so the error code is not looked at.
template <typename Number>
void AppendNumber(std::string& text, Number value) {
  char digits[32];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

// The detour over char8_t makes the path take the bytes as UTF-8. A plain char string would be
// read in the system's narrow encoding, which on Windows can spoil names with umlauts.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace

MappingsModel::MappingsModel(input::MappingStage& stage, input::DesktopInput& desktop,
                             const MappingActivity& activity, locale::Language language,
                             MappingsPlaces places)
    : stage_(stage),
      desktop_(desktop),
      activity_(activity),
      language_(language),
      places_(std::move(places)) {
  // The whole pool at once: entries never move, so the index's keys may look into them.
  pool_.reserve(kMostSeenAddresses);
  // Room for a full index, so it need not rehash while the pool fills.
  byAddress_.reserve(kMostSeenAddresses);
}

// Call this before the first edit: writable_ starts out true, so an edit made without a Load would
// replace an existing file with the new list alone. With no path there is nothing to read, and the
// stage is not touched.
void MappingsModel::Load() {
  if (places_.path.empty()) return;
  MappingFileRead read = ReadMappingFile(places_.path);
  if (read.content) {
    content_ = std::move(*read.content);
    writable_ = true;
    fileNote_.clear();
  } else if (read.error.problem == MappingFileProblem::kMissing && !places_.given) {
    // Nothing mapped yet: the file is made at the first change.
    content_ = {};
    writable_ = true;
    fileNote_.clear();
  } else {
    // Reached also for a missing file that was named with --mappings: only the remembered one may
    // be absent without a note. Edits still reach the stage for this run, but Changed writes
    // nothing.
    content_ = {};
    writable_ = false;
    fileNote_ = MappingsNotUsedText(language_, MappingFileErrorText(read.error, language_));
  }
  // Acts counted so far belong to the old list, whose indexes mean nothing in the new one.
  actsAtChange_ = activity_.acts;
  ++mappingsVersion_;
  stage_.SetMappings(content_.mappings, desktop_);
}

void MappingsModel::Record(std::string_view upperAddress, const osc::ArgumentSlots& slots,
                           const osc::MessageCounts& counts) {
  std::uint32_t at;
  if (const auto found = byAddress_.find(upperAddress); found != byAddress_.end()) {
    at = found->second;
    // A repeat from the newest address, the usual case in a stream from one control, leaves the
    // links alone.
    if (at != newest_) {
      Unlink(at);
      LinkNewest(at);
    }
  } else {
    if (pool_.size() < kMostSeenAddresses) {
      at = static_cast<std::uint32_t>(pool_.size());
      pool_.emplace_back();
      // Room for the longest, once, so later messages never grow it.
      pool_[at].seen.typeTags.reserve(kMostSeenTypeTags);
    } else {
      // The one seen longest ago makes room; its strings keep their capacity.
      at = oldest_;
      // The index key is a view into this entry's key string, so it must leave the index before
      // that string is overwritten below.
      byAddress_.erase(pool_[at].key);
      Unlink(at);
    }
    SeenAddress& fresh = pool_[at].seen;
    // Shown as the sender spells it; found again in any letter case, as mappings match.
    fresh.address.assign(counts.Address.empty() ? upperAddress : counts.Address);
    fresh.count = 0;
    // The key gets its final text before the index takes a view of it; the other way round, the
    // index would hash one text and later look at another.
    pool_[at].key.assign(upperAddress);
    byAddress_.emplace(pool_[at].key, at);
    LinkNewest(at);
  }

  Entry& entry = pool_[at];
  ++entry.seen.count;
  std::string_view tags = counts.TypeTags;
  if (!tags.empty() && tags.front() == ',') tags.remove_prefix(1);
  // Only the shown text is cut to 32 tags; the loop below still walks the full tags.
  entry.seen.typeTags.assign(tags.substr(0, kMostSeenTypeTags));
  // The numeric values in type-tag order, as the mappings number them; kept as they came, as
  // most are never looked at.
  int floats = 0;
  int ints = 0;
  std::size_t values = 0;
  entry.moreValues = false;
  // Floats and ints have a slot array each, so each keeps its own counter, while T and F carry
  // their value in the tag and use no slot. Tags ",fiT" with float slot 0.5 and int slot 3 give
  // the values 0.5, 3 and true. A tag beyond the filled slots is skipped before the limit check,
  // so it never sets moreValues.
  for (const char tag : tags) {
    if (tag == 'f') {
      if (floats >= counts.FloatCount) continue;
    } else if (tag == 'i') {
      if (ints >= counts.IntCount) continue;
    } else if (tag != 'T' && tag != 'F') {
      continue;
    }
    // A ninth value is not stored, only noted, and Seen shows it as " ...".
    if (values == kMostSeenValues) {
      entry.moreValues = true;
      break;
    }
    SeenValue& value = entry.values[values++];
    value.tag = tag;
    if (tag == 'f') value.number = slots.FloatSlots[static_cast<std::size_t>(floats++)];
    if (tag == 'i') value.whole = slots.IntSlots[static_cast<std::size_t>(ints++)];
  }
  entry.valueCount = static_cast<std::uint8_t>(values);
  ++seenVersion_;
}

// Takes an entry out of the list and joins its neighbours: with A, B, C from newest to oldest,
// removing B makes A.older C and C.newer A. At an end, newest_ or oldest_ moves to the neighbour,
// or to kNone if the entry was alone.
void MappingsModel::Unlink(std::uint32_t at) {
  Entry& entry = pool_[at];
  if (entry.newer != kNone) pool_[entry.newer].older = entry.older;
  if (entry.older != kNone) pool_[entry.older].newer = entry.newer;
  if (newest_ == at) newest_ = entry.older;
  if (oldest_ == at) oldest_ = entry.newer;
  entry.newer = entry.older = kNone;
}

// The entry must not be in the list when this is called, as its old links are overwritten without
// mending the neighbours.
void MappingsModel::LinkNewest(std::uint32_t at) {
  Entry& entry = pool_[at];
  entry.newer = kNone;
  entry.older = newest_;
  if (newest_ != kNone) pool_[newest_].newer = at;
  newest_ = at;
  if (oldest_ == kNone) oldest_ = at;
}

const std::vector<SeenAddress>& MappingsModel::Seen() const {
  // The cached version starts at the largest value, so the first call builds the list even when
  // nothing was recorded. The returned reference keeps its contents until a call after a newer
  // Record.
  if (seenInOrderVersion_ != seenVersion_) {
    seenInOrder_.clear();
    for (std::uint32_t at = newest_; at != kNone; at = pool_[at].older) {
      const Entry& entry = pool_[at];
      // The pool's own lastValues stays empty, so the copy starts empty and the values can simply
      // be appended.
      SeenAddress& seen = seenInOrder_.emplace_back(entry.seen);
      for (std::size_t i = 0; i < entry.valueCount; ++i) {
        const SeenValue& value = entry.values[i];
        if (i > 0) seen.lastValues += ' ';
        if (value.tag == 'f') {
          AppendNumber(seen.lastValues, value.number);
        } else if (value.tag == 'i') {
          AppendNumber(seen.lastValues, value.whole);
        } else {
          seen.lastValues += value.tag == 'T' ? '1' : '0';
        }
      }
      if (entry.moreValues) seen.lastValues += " ...";
    }
    seenInOrderVersion_ = seenVersion_;
  }
  return seenInOrder_;
}

const std::vector<input::MappingDefinition>& MappingsModel::Mappings() const {
  return content_.mappings;
}

std::uint64_t MappingsModel::SeenVersion() const { return seenVersion_; }

std::uint64_t MappingsModel::MappingsVersion() const {
  // Each act may move the activity mark.
  return mappingsVersion_ + activity_.acts;
}

// The index is given only if something acted since the list last changed; after a Remove, an older
// index could point at a different mapping.
std::optional<std::size_t> MappingsModel::LastActed() const {
  if (activity_.acts == actsAtChange_) return std::nullopt;
  return activity_.last;
}

const std::string& MappingsModel::FilePath() const { return places_.path; }

const std::string& MappingsModel::FileNote() const { return fileNote_; }

std::vector<MappingPreset> MappingsModel::Presets() const {
  std::vector<MappingPreset> presets;
  if (places_.presetsFolder.empty()) return presets;
  std::error_code code;
  // The error_code forms do not throw: a folder that is missing or fails midway ends the loop, and
  // the presets found so far are returned.
  for (std::filesystem::directory_iterator it(PathOf(places_.presetsFolder), code), end;
       !code && it != end; it.increment(code)) {
    const std::filesystem::path& file = it->path();
    if (file.extension() != ".json") continue;
    MappingPreset preset;
    preset.path = Utf8Of(file);
    const MappingFileRead read = ReadMappingFile(preset.path);
    // One that does not read is listed by its file's name; loading it says what is wrong.
    if (read.content) {
      preset.name = read.content->name;
      preset.layout = read.content->layout;
    }
    if (preset.name.empty()) preset.name = Utf8Of(file.stem());
    presets.push_back(std::move(preset));
  }
  std::sort(presets.begin(), presets.end(),
            [](const MappingPreset& a, const MappingPreset& b) { return a.name < b.name; });
  return presets;
}

// The mapping came from the window, not from a file, so the path and line are cleared before the
// error is put into words.
std::string MappingsModel::Refused(const MappingFileError& error) const {
  MappingFileError placeless = error;
  placeless.path.clear();
  placeless.line = 0;
  return MappingRefusedText(language_, MappingFileErrorText(placeless, language_));
}

std::optional<std::string> MappingsModel::Add(const input::MappingDefinition& mapping) {
  if (const std::optional<MappingFileError> wrong = CheckMapping(mapping)) return Refused(*wrong);
  content_.mappings.push_back(mapping);
  // otherMappingFields may be shorter than the mappings, so it is first brought level with the old
  // ones. With 3 mappings and 1 entry, the push makes 4, the resize gives 3 entries, and the new
  // mapping gets the fourth.
  content_.otherMappingFields.resize(content_.mappings.size() - 1);
  content_.otherMappingFields.emplace_back();
  Changed();
  return std::nullopt;
}

std::optional<std::string> MappingsModel::Change(std::size_t index,
                                                 const input::MappingDefinition& mapping) {
  if (index >= content_.mappings.size()) {
    return MappingGoneText(language_);
  }
  if (const std::optional<MappingFileError> wrong = CheckMapping(mapping)) return Refused(*wrong);
  // An edit that alters nothing succeeds without a new version, a reset of the stage or a write.
  if (content_.mappings[index] == mapping) return std::nullopt;
  content_.mappings[index] = mapping;
  Changed();
  return std::nullopt;
}

void MappingsModel::SetEnabled(std::size_t index, bool enabled) {
  if (index >= content_.mappings.size() || content_.mappings[index].enabled == enabled) return;
  content_.mappings[index].enabled = enabled;
  Changed();
}

void MappingsModel::Remove(std::size_t index) {
  if (index >= content_.mappings.size()) return;
  content_.mappings.erase(content_.mappings.begin() + static_cast<std::ptrdiff_t>(index));
  // Both lists lose the same index, or the later mappings would be saved with their neighbours'
  // unknown fields.
  if (index < content_.otherMappingFields.size()) {
    content_.otherMappingFields.erase(content_.otherMappingFields.begin() +
                                      static_cast<std::ptrdiff_t>(index));
  }
  Changed();
}

std::optional<std::string> MappingsModel::LoadPreset(const MappingPreset& preset) {
  // Read in full before content_ is touched, so a preset that fails leaves the present mappings in
  // place.
  MappingFileRead read = ReadMappingFile(preset.path);
  if (!read.content) return MappingFileErrorText(read.error, language_);
  // The preset's mappings, with what this program does not know of them; the file's own top
  // level stays, and notes which preset it came from.
  content_.mappings = std::move(read.content->mappings);
  content_.otherMappingFields = std::move(read.content->otherMappingFields);
  content_.name = read.content->name;
  content_.layout = read.content->layout;
  Changed();
  return std::nullopt;
}

void MappingsModel::Changed() {
  ++mappingsVersion_;
  actsAtChange_ = activity_.acts;
  // The stage comes before the file, so the new list is in use even when saving fails.
  stage_.SetMappings(content_.mappings, desktop_);
  // Returning here keeps the note that Load set about the unused file.
  if (!writable_ || places_.path.empty()) return;
  if (const std::optional<MappingFileError> failed = WriteMappingFile(places_.path, content_)) {
    fileNote_ = MappingFileErrorText(*failed, language_);
  } else {
    fileNote_.clear();
  }
}

}  // namespace zeltrak::window
