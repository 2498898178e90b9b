// Feeds arbitrary bytes to the mapping file's parser and checks what must hold for any file:
// it is taken or refused with a place inside it, never crashes or hangs; what is taken passes
// the window's own checks, and saving it gives a file that reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "window/MappingFile.h"

namespace {

using zeltrak::window::CheckMapping;
using zeltrak::window::MappingFileErrorText;
using zeltrak::window::MappingFileProblem;
using zeltrak::window::MappingFileRead;
using zeltrak::window::MappingFileText;
using zeltrak::window::ParseMappingFile;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const MappingFileRead read = ParseMappingFile(bytes, "fuzz.json");
  if (!read.content) {
    const auto& error = read.error;
    Check(error.problem != MappingFileProblem::kMissing &&
              error.problem != MappingFileProblem::kUnreadable &&
              error.problem != MappingFileProblem::kCannotSave,
          "bytes were refused as a file system's error");
    int lines = 1;
    for (const char c : bytes) lines += c == '\n' ? 1 : 0;
    Check(error.line >= 1 && error.line <= lines, "the line is outside the file");
    Check(error.column >= 1 && static_cast<std::size_t>(error.column) <= size + 1,
          "the column is outside the file");
    for (const auto language : {zeltrak::locale::Language::kEnglish,
                                zeltrak::locale::Language::kGerman}) {
      const std::string text = MappingFileErrorText(error, language);
      Check(text.starts_with("fuzz.json, "), "the message does not name the file first");
    }
    return 0;
  }
  const auto& content = *read.content;
  Check(content.otherMappingFields.size() == content.mappings.size(),
        "each mapping has its other fields");
  for (const auto& mapping : content.mappings) {
    Check(!CheckMapping(mapping), "a mapping the window would refuse was taken");
  }
  const std::string saved = MappingFileText(content);
  const MappingFileRead again = ParseMappingFile(saved, "fuzz.json");
  Check(again.content.has_value(), "a saved file does not read back");
  Check(again.content->mappings == content.mappings, "the mappings changed on a save");
  Check(again.content->otherFields == content.otherFields &&
            again.content->otherMappingFields == content.otherMappingFields,
        "fields of a newer program changed on a save");
  Check(again.content->name == content.name && again.content->layout == content.layout &&
            again.content->version == content.version,
        "the top level changed on a save");
  return 0;
}
