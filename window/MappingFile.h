#pragma once
// The mapping file: JSON in UTF-8, {"version": 1, "mappings": [{"address": "/3/xy", "action":
// "cursor", "x": 1, "y": 2}, ...]}, with the field names of MappingDefinition. Fields this
// program does not know, at the top and in each mapping, are kept and written back, so a newer
// program's file survives this one. Every error names the file, the line and column, and what
// is wrong. No toolkit: the window model and zeltrak-trace both read it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/MappingDefinition.h"
#include "input/MappingStage.h"
#include "locale/UserLanguage.h"

namespace zeltrak::window {

// Files larger than this are refused unread: a mapping file is a few kilobytes.
inline constexpr std::size_t kMostMappingFileBytes = 4u << 20;
// Containers nested deeper than this are refused, so no file can exhaust the stack.
inline constexpr int kMostMappingFileDepth = 64;
// Argument numbers go from 1 to as many as the stage reads (0 for x or y: that axis is not
// driven).
inline constexpr int kMostArgumentNumber = input::kMostMappedArguments;

struct MappingFileContent {
  int version = 1;
  std::string name;    // a preset's name, "TouchOSC Simple"
  std::string layout;  // the layout or app a preset is for
  std::vector<input::MappingDefinition> mappings;
  // What this program does not know of, as JSON object texts ("" for nothing): the top level's
  // other fields, and each mapping's (parallel to `mappings`).
  std::string otherFields;
  std::vector<std::string> otherMappingFields;
};

enum class MappingFileProblem {
  kMissing,         // no such file
  kUnreadable,      // detail: the system's words
  kTooLarge,
  kNotJson,         // detail: the parser's words
  kTooDeep,
  kWrongType,       // field, detail: the type wanted ("a string")
  kUnknownAction,   // detail: the value
  kUnknownButton,   // detail: the value
  kOutOfRange,      // field, detail: the values allowed
  kMissingAddress,
  kNotAnAddress,    // detail: the value
  kBuiltInAddress,  // detail: the value
  kNoAxis,          // a cursor or move mapping that names neither x nor y
  kBadKeys,         // detail: the value
  kCannotSave,      // detail: the system's words
};

struct MappingFileError {
  MappingFileProblem problem = MappingFileProblem::kNotJson;
  std::string path;
  int line = 0;    // from 1; 0 when the error has no place in the file
  int column = 0;  // from 1, in characters
  std::string field;
  std::string detail;
};

struct MappingFileRead {
  std::optional<MappingFileContent> content;  // none: `error` says why
  MappingFileError error;
};

// Reads and checks the file at `path` (UTF-8).
MappingFileRead ReadMappingFile(const std::string& path);
// The same for a file's bytes; `path` only names it in errors.
MappingFileRead ParseMappingFile(std::string_view bytes, const std::string& path);

// A mapping's fields checked as the file's are; the error has no path and no place.
std::optional<MappingFileError> CheckMapping(const input::MappingDefinition& mapping);

// The file's text, pretty-printed: defaults left out, the other fields where they were.
std::string MappingFileText(const MappingFileContent& content);
// Writes a new file beside `path` and renames it over the old one, so a reader never meets a
// half-written file; creates the folder if need be. The error says why not.
std::optional<MappingFileError> WriteMappingFile(const std::string& path,
                                                 const MappingFileContent& content);

// What is wrong, in the language: "FILE, line 3, column 14: unknown action "jump" ..."; an
// error without a path or place leaves them out.
std::string MappingFileErrorText(const MappingFileError& error, locale::Language language);

}  // namespace zeltrak::window
