#include "window/MappingFile.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <utility>

#include "input/ConvertInteger.h"
#include "input/MappingStage.h"
#include "locale/MessageText.h"

namespace zeltrak::window {
namespace {

using Json = nlohmann::ordered_json;
using input::MappingAction;
using input::MappingDefinition;
using Problem = MappingFileProblem;

// ---- Where things are in the file ------------------------------------------------------------

// A character iterator that notes the last byte the parser read, so the SAX events below
// know where in the file they happen.
class TrackingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator(const char* at, const char** lastRead) : at_(at), lastRead_(lastRead) {}
  reference operator*() const {
    *lastRead_ = at_;
    return *at_;
  }
  TrackingIterator& operator++() {
    ++at_;
    return *this;
  }
  TrackingIterator operator++(int) {
    TrackingIterator before = *this;
    ++at_;
    return before;
  }
  friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) {
    return a.at_ == b.at_;
  }

 private:
  const char* at_;
  const char** lastRead_;
};

// Byte offsets of what the checks below may have to point at: the top level's keys, each
// mapping's start and each of its keys.
struct Places {
  std::map<std::string, std::size_t, std::less<>> topKeys;
  std::vector<std::size_t> mappingStarts;
  std::vector<std::map<std::string, std::size_t, std::less<>>> mappingKeys;
  std::size_t rootStart = 0;
};

// A first pass over the file that only notes places, stops at a depth past the limit, and
// catches the syntax errors with their offsets. The values themselves are read by the second
// pass, into a document.
class PlaceFinder {
 public:
  PlaceFinder(const char* begin, const char** lastRead, Places& places)
      : begin_(begin), lastRead_(lastRead), places_(places) {}

  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(Json::number_integer_t) { return Value(); }
  bool number_unsigned(Json::number_unsigned_t) { return Value(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
  bool string(Json::string_t&) { return Value(); }
  bool binary(Json::binary_t&) { return Value(); }
  bool start_object(std::size_t) { return Open(false); }
  bool start_array(std::size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(Json::string_t& name) {
    Frame& frame = frames_.back();
    frame.key = name;
    // The key's opening quote: back from its closing one past any escaped quotes.
    const std::size_t closing = Offset();
    std::size_t at = closing;
    while (at > 0) {
      --at;
      if (begin_[at] != '"') continue;
      std::size_t backslashes = 0;
      while (at >= backslashes + 1 && begin_[at - backslashes - 1] == '\\') ++backslashes;
      if (backslashes % 2 == 0) break;
    }
    if (frames_.size() == 1) {
      places_.topKeys[name] = at;
    } else if (InMapping()) {
      places_.mappingKeys.back()[name] = at;
    }
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    syntaxError = true;
    syntaxOffset = position > 0 ? position - 1 : 0;
    syntaxWords = e.what();
    return false;
  }

  bool syntaxError = false;
  bool tooDeep = false;
  std::size_t syntaxOffset = 0;
  std::string syntaxWords;

 private:
  struct Frame {
    bool array = false;
    std::string key;  // the last key, in an object
  };

  std::size_t Offset() const {
    return *lastRead_ != nullptr ? static_cast<std::size_t>(*lastRead_ - begin_) : 0;
  }
  // Directly in the top level's "mappings" list.
  bool InMappingList() const {
    return frames_.size() == 2 && frames_[1].array && frames_[0].key == "mappings";
  }
  bool InMapping() const {
    return frames_.size() == 3 && !frames_[2].array && frames_[1].array &&
           frames_[0].key == "mappings";
  }
  bool Value() {
    if (frames_.empty()) places_.rootStart = Offset();
    if (InMappingList()) {
      places_.mappingStarts.push_back(Offset());
      places_.mappingKeys.emplace_back();
    }
    return true;
  }
  bool Open(bool array) {
    if (static_cast<int>(frames_.size()) >= kMostMappingFileDepth) {
      tooDeep = true;
      syntaxOffset = Offset();
      return false;
    }
    Value();
    frames_.push_back(Frame{array, {}});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return true;
  }

  const char* begin_;
  const char** lastRead_;
  Places& places_;
  std::vector<Frame> frames_;
};

// Line and column (from 1; the column in characters) of a byte offset.
void PlaceOf(std::string_view bytes, std::size_t offset, MappingFileError& error) {
  if (offset > bytes.size()) offset = bytes.size();
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\n') {
      ++line;
      column = 1;
    } else if ((byte & 0xC0u) != 0x80u) {
      ++column;  // UTF-8 continuation bytes belong to the character before
    }
  }
  error.line = line;
  error.column = column;
}

// The parser's words without its own prefix and place: "syntax error while parsing ...".
std::string ParserWords(const std::string& what) {
  const std::size_t column = what.find("column ");
  std::size_t from = what.find(": ", column == std::string::npos ? 0 : column);
  if (from == std::string::npos) {
    from = what.find("] ");
    return from == std::string::npos ? what : what.substr(from + 2);
  }
  return what.substr(from + 2);
}

// ---- Reading the document ------------------------------------------------------------------

// A check that fails throws this, caught at the top of the parse.
struct Refusal {
  Problem problem;
  std::string field;
  std::string detail;
  std::size_t offset;
};

[[noreturn]] void Refuse(Problem problem, std::string field, std::string detail,
                         std::size_t offset) {
  throw Refusal{problem, std::move(field), std::move(detail), offset};
}

// Type names, as MappingFileErrorText translates them.
constexpr std::string_view kString = "string";
constexpr std::string_view kBoolean = "boolean";
constexpr std::string_view kWhole = "whole";
constexpr std::string_view kNumber = "number";
constexpr std::string_view kRange = "range";
constexpr std::string_view kObject = "object";
constexpr std::string_view kList = "list";

class MappingReader {
 public:
  MappingReader(const Json& mapping, const std::map<std::string, std::size_t, std::less<>>& keys,
                std::size_t start)
      : mapping_(mapping), keys_(keys), start_(start) {}

  std::size_t Where(std::string_view field) const {
    const auto found = keys_.find(field);
    return found != keys_.end() ? found->second : start_;
  }
  const Json* Field(std::string_view field) const {
    const auto found = mapping_.find(std::string(field));
    return found != mapping_.end() ? &*found : nullptr;
  }
  void String(std::string_view field, std::string& out) const {
    const Json* value = Field(field);
    if (value == nullptr) return;
    if (!value->is_string()) Refuse(Problem::kWrongType, std::string(field), std::string(kString), Where(field));
    out = value->get<std::string>();
  }
  void Boolean(std::string_view field, bool& out) const {
    const Json* value = Field(field);
    if (value == nullptr) return;
    if (!value->is_boolean()) Refuse(Problem::kWrongType, std::string(field), std::string(kBoolean), Where(field));
    out = value->get<bool>();
  }
  void Number(std::string_view field, double& out) const {
    const Json* value = Field(field);
    if (value == nullptr) return;
    if (!value->is_number()) Refuse(Problem::kWrongType, std::string(field), std::string(kNumber), Where(field));
    out = value->get<double>();
  }
  void Whole(std::string_view field, int& out) const {
    const Json* value = Field(field);
    if (value == nullptr) return;
    const auto wrong = [&] {
      Refuse(Problem::kWrongType, std::string(field), std::string(kWhole), Where(field));
    };
    if (!value->is_number()) wrong();
    const double number = value->get<double>();
    if (!std::isfinite(number) || std::floor(number) != number) wrong();
    // Past the int range it is out of range, which the checks say with the allowed values.
    out = number > 1e6 ? 1000000 : number < -1e6 ? -1000000 : static_cast<int>(number);
  }
  void Range(double& lo, double& hi) const {
    const Json* value = Field("range");
    if (value == nullptr) return;
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
        !(*value)[1].is_number()) {
      Refuse(Problem::kWrongType, "range", std::string(kRange), Where("range"));
    }
    lo = (*value)[0].get<double>();
    hi = (*value)[1].get<double>();
  }

 private:
  const Json& mapping_;
  const std::map<std::string, std::size_t, std::less<>>& keys_;
  std::size_t start_;
};

constexpr std::string_view kKnownMappingFields[] = {
    "address", "action", "enabled", "x", "y", "argument", "range", "scale", "deadzone",
    "smoothing", "threshold", "button", "keys", "text", "steps"};
constexpr std::string_view kKnownTopFields[] = {"version", "name", "layout", "mappings"};

template <std::size_t N>
bool Known(const std::string_view (&names)[N], std::string_view name) {
  for (const std::string_view known : names) {
    if (known == name) return true;
  }
  return false;
}

// What of `object` is not in `known`, as an object text; "" for nothing.
template <std::size_t N>
std::string OtherFields(const Json& object, const std::string_view (&known)[N]) {
  Json others = Json::object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!Known(known, it.key())) others[it.key()] = it.value();
  }
  return others.empty() ? std::string() : others.dump();
}

MappingDefinition ReadMapping(const MappingReader& reader) {
  MappingDefinition mapping;
  if (reader.Field("address") == nullptr) {
    Refuse(Problem::kMissingAddress, "address", {}, reader.Where("address"));
  }
  reader.String("address", mapping.address);
  std::string action;
  if (reader.Field("action") == nullptr) {
    Refuse(Problem::kUnknownAction, "action", {}, reader.Where("action"));
  }
  reader.String("action", action);
  bool found = false;
  for (std::size_t i = 0; i < input::kMappingActionNames.size(); ++i) {
    if (input::kMappingActionNames[i] == action) {
      mapping.action = static_cast<MappingAction>(i);
      found = true;
    }
  }
  if (!found) Refuse(Problem::kUnknownAction, "action", action, reader.Where("action"));
  reader.Boolean("enabled", mapping.enabled);
  reader.Whole("x", mapping.x);
  reader.Whole("y", mapping.y);
  reader.Whole("argument", mapping.argument);
  reader.Range(mapping.rangeLo, mapping.rangeHi);
  reader.Number("scale", mapping.scale);
  reader.Number("deadzone", mapping.deadzone);
  reader.Number("smoothing", mapping.smoothing);
  reader.Number("threshold", mapping.threshold);
  std::string button;
  if (reader.Field("button") != nullptr) {
    reader.String("button", button);
    found = false;
    for (std::size_t i = 0; i < input::kMappingButtonNames.size(); ++i) {
      if (input::kMappingButtonNames[i] == button) {
        mapping.button = static_cast<input::MouseButton>(i);
        found = true;
      }
    }
    if (!found) Refuse(Problem::kUnknownButton, "button", button, reader.Where("button"));
  }
  reader.String("keys", mapping.keys);
  reader.String("text", mapping.text);
  reader.Boolean("steps", mapping.steps);
  if (const std::optional<MappingFileError> wrong = CheckMapping(mapping)) {
    Refuse(wrong->problem, wrong->field, wrong->detail, reader.Where(wrong->field));
  }
  return mapping;
}

MappingFileContent ReadContent(const Json& root, const Places& places) {
  MappingFileContent content;
  const auto topWhere = [&](std::string_view field) {
    const auto found = places.topKeys.find(field);
    return found != places.topKeys.end() ? found->second : places.rootStart;
  };
  if (!root.is_object()) Refuse(Problem::kWrongType, {}, std::string(kObject), places.rootStart);
  if (const auto version = root.find("version"); version != root.end()) {
    if (!version->is_number_integer() && !version->is_number_unsigned()) {
      Refuse(Problem::kWrongType, "version", std::string(kWhole), topWhere("version"));
    }
    const double number = version->get<double>();
    if (number < 1 || number > 1e6) Refuse(Problem::kOutOfRange, "version", ">= 1", topWhere("version"));
    content.version = static_cast<int>(number);
  }
  for (const std::string_view field : {std::string_view("name"), std::string_view("layout")}) {
    const auto value = root.find(std::string(field));
    if (value == root.end()) continue;
    if (!value->is_string()) Refuse(Problem::kWrongType, std::string(field), std::string(kString), topWhere(field));
    (field == "name" ? content.name : content.layout) = value->get<std::string>();
  }
  content.otherFields = OtherFields(root, kKnownTopFields);
  const auto list = root.find("mappings");
  if (list == root.end()) return content;
  if (!list->is_array()) Refuse(Problem::kWrongType, "mappings", std::string(kList), topWhere("mappings"));
  static const std::map<std::string, std::size_t, std::less<>> kNoKeys;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& mapping = (*list)[i];
    // The first pass saw the same elements in the same order.
    const std::size_t start = i < places.mappingStarts.size() ? places.mappingStarts[i] : 0;
    const auto& keys = i < places.mappingKeys.size() ? places.mappingKeys[i] : kNoKeys;
    if (!mapping.is_object()) Refuse(Problem::kWrongType, {}, std::string(kObject), start);
    content.mappings.push_back(ReadMapping(MappingReader(mapping, keys, start)));
    content.otherMappingFields.push_back(OtherFields(mapping, kKnownMappingFields));
  }
  return content;
}

// ---- Paths -------------------------------------------------------------------------------------

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

bool Finite(double value) { return std::isfinite(value); }

// ---- Texts ---------------------------------------------------------------------------------------

using Pair = locale::TextPair;
using locale::FillPlaces;
using locale::Pick;

std::string TypeWords(std::string_view type, locale::Language language) {
  static constexpr std::pair<std::string_view, Pair> kTypes[] = {
      {kString, {"ein Text in Anf\u00fchrungszeichen", "a string in quotes"}},
      {kBoolean, {"true oder false", "true or false"}},
      {kWhole, {"eine ganze Zahl", "a whole number"}},
      {kNumber, {"eine Zahl", "a number"}},
      {kRange, {"zwei Zahlen, [von, bis]", "two numbers, [low, high]"}},
      {kObject, {"ein Objekt in { }", "an object in { }"}},
      {kList, {"eine Liste in [ ]", "a list in [ ]"}},
  };
  for (const auto& [name, words] : kTypes) {
    if (name == type) return std::string(Pick(words, language));
  }
  return std::string(type);
}

std::string ProblemWords(const MappingFileError& error, locale::Language language) {
  const std::string_view field = error.field;
  const std::string_view detail = error.detail;
  switch (error.problem) {
    case Problem::kMissing:
      return std::string(Pick({"die Datei gibt es nicht", "there is no such file"}, language));
    case Problem::kUnreadable:
      return FillPlaces(Pick({"kann nicht gelesen werden: {1}", "cannot be read: {1}"}, language),
                  {detail});
    case Problem::kTooLarge:
      return FillPlaces(Pick({"die Datei ist gr\u00f6\u00dfer als {1} Bytes",
                        "the file is larger than {1} bytes"},
                       language),
                  {std::to_string(kMostMappingFileBytes)});
    case Problem::kNotJson:
      return FillPlaces(Pick({"kein g\u00fcltiges JSON: {1}", "not valid JSON: {1}"}, language), {detail});
    case Problem::kTooDeep:
      return FillPlaces(Pick({"mehr als {1} Ebenen ineinander", "nested more than {1} levels deep"},
                       language),
                  {std::to_string(kMostMappingFileDepth)});
    case Problem::kWrongType:
      if (field.empty()) {
        return FillPlaces(Pick({"erwartet ist {1}", "{1} is expected here"}, language),
                    {TypeWords(detail, language)});
      }
      return FillPlaces(Pick({"\u201e{1}\u201c muss {2} sein", "\"{1}\" must be {2}"}, language),
                  {field, TypeWords(detail, language)});
    case Problem::kUnknownAction: {
      std::string names;
      for (const std::string_view name : input::kMappingActionNames) {
        if (!names.empty()) names += ", ";
        names += name;
      }
      if (detail.empty()) {
        return FillPlaces(Pick({"die Zuordnung nennt keine \u201eaction\u201c ({1})",
                          "the mapping has no \"action\" ({1})"},
                         language),
                    {names});
      }
      return FillPlaces(Pick({"unbekannte Aktion \u201e{1}\u201c (bekannt: {2})",
                        "unknown action \"{1}\" (known: {2})"},
                       language),
                  {detail, names});
    }
    case Problem::kUnknownButton: {
      std::string names;
      for (const std::string_view name : input::kMappingButtonNames) {
        if (!names.empty()) names += ", ";
        names += name;
      }
      return FillPlaces(Pick({"unbekannte Taste \u201e{1}\u201c (bekannt: {2})",
                        "unknown button \"{1}\" (known: {2})"},
                       language),
                  {detail, names});
    }
    case Problem::kOutOfRange:
      return FillPlaces(Pick({"\u201e{1}\u201c liegt au\u00dferhalb dessen, was geht: {2}",
                        "\"{1}\" is out of range: {2}"},
                       language),
                  {field, detail});
    case Problem::kMissingAddress:
      return std::string(Pick({"die Zuordnung nennt keine \u201eaddress\u201c",
                               "the mapping has no \"address\""},
                              language));
    case Problem::kNotAnAddress:
      return FillPlaces(Pick({"\u201e{1}\u201c ist keine OSC-Adresse (sie beginnt mit /)",
                        "\"{1}\" is no OSC address (it begins with /)"},
                       language),
                  {detail});
    case Problem::kBuiltInAddress:
      return FillPlaces(Pick({"die Adresse \u201e{1}\u201c geh\u00f6rt den eingebauten Befehlen "
                        "(/CURSOR..., /KEY/...)",
                        "the address \"{1}\" belongs to the built-in commands (/CURSOR..., "
                        "/KEY/...)"},
                       language),
                  {detail});
    case Problem::kNoAxis:
      return std::string(Pick({"die Zuordnung nennt weder \u201ex\u201c noch \u201ey\u201c",
                               "the mapping names neither \"x\" nor \"y\""},
                              language));
    case Problem::kBadKeys:
      return FillPlaces(Pick({"\u201e{1}\u201c sind keine Tastencodes wie \u201e16+65\u201c",
                        "\"{1}\" are no key codes such as \"16+65\""},
                       language),
                  {detail});
    case Problem::kCannotSave:
      return FillPlaces(Pick({"kann nicht gespeichert werden: {1}", "cannot be saved: {1}"}, language),
                  {detail});
  }
  return {};
}

}  // namespace

MappingFileRead ReadMappingFile(const std::string& path) {
  MappingFileRead read;
  read.error.path = path;
  const std::filesystem::path file = PathOf(path);
  std::error_code code;
  const std::filesystem::file_status status = std::filesystem::status(file, code);
  if (status.type() == std::filesystem::file_type::not_found) {
    read.error.problem = Problem::kMissing;
    return read;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    read.error.problem = Problem::kUnreadable;
    read.error.detail = std::make_error_code(std::errc::is_a_directory).message();
    return read;
  }
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    read.error.problem = Problem::kUnreadable;
    read.error.detail = errno != 0 ? std::strerror(errno) : "?";
    return read;
  }
  std::string bytes;
  char buffer[16384];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMostMappingFileBytes) {
      read.error.problem = Problem::kTooLarge;
      return read;
    }
  }
  if (in.bad()) {
    read.error.problem = Problem::kUnreadable;
    read.error.detail = errno != 0 ? std::strerror(errno) : "?";
    return read;
  }
  return ParseMappingFile(bytes, path);
}

MappingFileRead ParseMappingFile(std::string_view bytes, const std::string& path) {
  MappingFileRead read;
  read.error.path = path;
  if (bytes.size() > kMostMappingFileBytes) {
    read.error.problem = Problem::kTooLarge;
    return read;
  }
  Places places;
  const char* lastRead = nullptr;
  PlaceFinder finder(bytes.data(), &lastRead, places);
  const bool wellFormed =
      Json::sax_parse(TrackingIterator(bytes.data(), &lastRead),
                      TrackingIterator(bytes.data() + bytes.size(), &lastRead), &finder);
  if (!wellFormed) {
    read.error.problem = finder.tooDeep ? Problem::kTooDeep : Problem::kNotJson;
    if (finder.syntaxError) read.error.detail = ParserWords(finder.syntaxWords);
    PlaceOf(bytes, finder.syntaxOffset, read.error);
    return read;
  }
  try {
    const Json root = Json::parse(bytes.begin(), bytes.end());
    read.content = ReadContent(root, places);
  } catch (const Refusal& refusal) {
    read.error.problem = refusal.problem;
    read.error.field = refusal.field;
    read.error.detail = refusal.detail;
    PlaceOf(bytes, refusal.offset, read.error);
  } catch (const Json::exception& error) {
    // The first pass took the same bytes; this is only a second line of defence.
    read.error.problem = Problem::kNotJson;
    read.error.detail = ParserWords(error.what());
  }
  return read;
}

std::optional<MappingFileError> CheckMapping(const MappingDefinition& mapping) {
  const auto wrong = [](Problem problem, std::string field, std::string detail) {
    MappingFileError error;
    error.problem = problem;
    error.field = std::move(field);
    error.detail = std::move(detail);
    return std::optional<MappingFileError>(std::move(error));
  };
  if (mapping.address.empty()) return wrong(Problem::kMissingAddress, "address", {});
  if (mapping.address.front() != '/' || mapping.address.size() > 1024) {
    return wrong(Problem::kNotAnAddress, "address", mapping.address);
  }
  if (input::ClaimsBuiltInAddress(mapping.address)) {
    return wrong(Problem::kBuiltInAddress, "address", mapping.address);
  }
  if (static_cast<std::size_t>(mapping.action) >= input::kMappingActionNames.size()) {
    return wrong(Problem::kUnknownAction, "action", "?");
  }
  const std::string arguments = "1 ... " + std::to_string(kMostArgumentNumber);
  const std::string axes = "0 ... " + std::to_string(kMostArgumentNumber);
  if (mapping.x < 0 || mapping.x > kMostArgumentNumber) return wrong(Problem::kOutOfRange, "x", axes);
  if (mapping.y < 0 || mapping.y > kMostArgumentNumber) return wrong(Problem::kOutOfRange, "y", axes);
  if (mapping.argument < 1 || mapping.argument > kMostArgumentNumber) {
    return wrong(Problem::kOutOfRange, "argument", arguments);
  }
  const bool positional =
      mapping.action == MappingAction::kCursor || mapping.action == MappingAction::kMove;
  if (positional && mapping.x == 0 && mapping.y == 0) return wrong(Problem::kNoAxis, "x", {});
  if (!Finite(mapping.rangeLo) || !Finite(mapping.rangeHi) || mapping.rangeLo == mapping.rangeHi) {
    return wrong(Problem::kOutOfRange, "range", "[low, high], low != high");
  }
  if (!Finite(mapping.scale) || std::fabs(mapping.scale) > 10000) {
    return wrong(Problem::kOutOfRange, "scale", "-10000 ... 10000");
  }
  if (!Finite(mapping.deadzone) || mapping.deadzone < 0) {
    return wrong(Problem::kOutOfRange, "deadzone", ">= 0");
  }
  if (!Finite(mapping.smoothing) || mapping.smoothing < 0 || mapping.smoothing >= 1) {
    return wrong(Problem::kOutOfRange, "smoothing", "0 <= smoothing < 1");
  }
  if (!Finite(mapping.threshold)) return wrong(Problem::kOutOfRange, "threshold", "finite");
  if (static_cast<std::size_t>(mapping.button) >= input::kMappingButtonNames.size()) {
    return wrong(Problem::kUnknownButton, "button", "?");
  }
  if (mapping.action == MappingAction::kKeys) {
    // Each piece between the "+" signs one virtual-key code, 1 to 255.
    std::string_view list = mapping.keys;
    bool any = false;
    bool bad = list.size() > 64;
    while (!bad) {
      const std::size_t plus = list.find('+');
      std::string_view piece = list.substr(0, plus);
      while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
      while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
      const input::ConvertedInteger code = input::ConvertInteger(std::string(piece));
      if (piece.empty() || code.errorPosition != 0 || code.value < 1 || code.value > 255) {
        bad = true;
      }
      any = true;
      if (plus == std::string_view::npos) break;
      list.remove_prefix(plus + 1);
    }
    if (bad || !any) return wrong(Problem::kBadKeys, "keys", mapping.keys);
  }
  return std::nullopt;
}

std::string MappingFileText(const MappingFileContent& content) {
  const MappingDefinition defaults;
  Json root = Json::object();
  root["version"] = content.version;
  if (!content.name.empty()) root["name"] = content.name;
  if (!content.layout.empty()) root["layout"] = content.layout;
  Json list = Json::array();
  for (std::size_t i = 0; i < content.mappings.size(); ++i) {
    const MappingDefinition& m = content.mappings[i];
    Json mapping = Json::object();
    mapping["address"] = m.address;
    mapping["action"] = std::string(input::kMappingActionNames[static_cast<std::size_t>(m.action)]);
    if (!m.enabled) mapping["enabled"] = false;
    if (m.x != 0) mapping["x"] = m.x;
    if (m.y != 0) mapping["y"] = m.y;
    if (m.argument != defaults.argument) mapping["argument"] = m.argument;
    if (m.rangeLo != defaults.rangeLo || m.rangeHi != defaults.rangeHi) {
      mapping["range"] = Json::array({m.rangeLo, m.rangeHi});
    }
    if (m.scale != defaults.scale) mapping["scale"] = m.scale;
    if (m.deadzone != defaults.deadzone) mapping["deadzone"] = m.deadzone;
    if (m.smoothing != defaults.smoothing) mapping["smoothing"] = m.smoothing;
    if (m.threshold != defaults.threshold) mapping["threshold"] = m.threshold;
    if (m.action == MappingAction::kButton || m.button != defaults.button) {
      mapping["button"] = std::string(input::kMappingButtonNames[static_cast<std::size_t>(m.button)]);
    }
    if (m.action == MappingAction::kKeys || !m.keys.empty()) mapping["keys"] = m.keys;
    if (!m.text.empty()) mapping["text"] = m.text;
    if (m.steps) mapping["steps"] = true;
    if (i < content.otherMappingFields.size() && !content.otherMappingFields[i].empty()) {
      const Json others = Json::parse(content.otherMappingFields[i], nullptr, false);
      if (others.is_object()) {
        for (auto it = others.begin(); it != others.end(); ++it) mapping[it.key()] = it.value();
      }
    }
    list.push_back(std::move(mapping));
  }
  root["mappings"] = std::move(list);
  if (!content.otherFields.empty()) {
    const Json others = Json::parse(content.otherFields, nullptr, false);
    if (others.is_object()) {
      for (auto it = others.begin(); it != others.end(); ++it) root[it.key()] = it.value();
    }
  }
  // Text that is not UTF-8 (from a view, say) is written replaced rather than refused.
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<MappingFileError> WriteMappingFile(const std::string& path,
                                                 const MappingFileContent& content) {
  MappingFileError error;
  error.problem = Problem::kCannotSave;
  error.path = path;
  const std::filesystem::path file = PathOf(path);
  std::error_code code;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), code);
  if (code) {
    error.detail = code.message();
    return error;
  }
  const std::string text = MappingFileText(content);
  std::filesystem::path fresh = file;
  fresh += ".new";
  {
    errno = 0;
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (out) out.flush();
    if (!out) {
      error.detail = errno != 0 ? std::strerror(errno) : "?";
      out.close();
      std::filesystem::remove(fresh, code);
      return error;
    }
  }
  std::filesystem::rename(fresh, file, code);
  if (code) {
    error.detail = code.message();
    std::error_code ignored;
    std::filesystem::remove(fresh, ignored);
    return error;
  }
  return std::nullopt;
}

std::string MappingFileErrorText(const MappingFileError& error, locale::Language language) {
  std::string text = error.path;
  if (error.line > 0) {
    text += FillPlaces(Pick({", Zeile {1}, Spalte {2}", ", line {1}, column {2}"}, language),
                 {std::to_string(error.line), std::to_string(error.column)});
  }
  if (!text.empty()) text += ": ";
  text += ProblemWords(error, language);
  return text;
}

}  // namespace zeltrak::window
