// The mapping file: what a good file gives, what each bad one says (with its line and column),
// that fields of a newer program survive a save, and that a save replaces the file whole.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "window/MappingFile.h"

// The mapping cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zeltrak::window::test {
namespace {

using input::MappingAction;
using input::MappingDefinition;
using Problem = MappingFileProblem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A folder of its own for each test, removed after it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mapfile-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

TEST(MappingFile, AGoodFileGivesEveryFieldAndTheDefaultsForTheRest) {
  const MappingFileRead read = ParseMappingFile(R"({
  "version": 1, "name": "Pad", "layout": "Simple",
  "mappings": [
    {"address": "/3/xy", "action": "cursor", "x": 1, "y": 2, "range": [1, 0]},
    {"address": "/accxyz", "action": "move", "x": 1, "y": 2.0, "scale": 20, "deadzone": 0.1,
     "smoothing": 0.5},
    {"address": "/2/push1", "action": "button", "button": "right", "threshold": 0.25,
     "enabled": false},
    {"address": "/2/push2", "action": "keys", "keys": "16+65", "argument": 2},
    {"address": "/enc", "action": "hwheel", "steps": true, "scale": 1},
    {"address": "/*/say", "action": "text", "text": "Gr\u00fc\u00dfe"}
  ]})",
                                                "pad.json");
  ASSERT_TRUE(read.content) << MappingFileErrorText(read.error, locale::Language::kEnglish);
  const MappingFileContent& content = *read.content;
  EXPECT_EQ(content.name, "Pad");
  EXPECT_EQ(content.layout, "Simple");
  ASSERT_EQ(content.mappings.size(), 6u);
  EXPECT_EQ(content.mappings[0], (MappingDefinition{.address = "/3/xy", .x = 1, .y = 2,
                                                    .rangeLo = 1, .rangeHi = 0}));
  EXPECT_EQ(content.mappings[1],
            (MappingDefinition{.address = "/accxyz", .action = MappingAction::kMove, .x = 1,
                               .y = 2, .scale = 20, .deadzone = 0.1, .smoothing = 0.5}));
  EXPECT_EQ(content.mappings[2],
            (MappingDefinition{.address = "/2/push1", .action = MappingAction::kButton,
                               .enabled = false, .threshold = 0.25,
                               .button = input::MouseButton::Right}));
  EXPECT_EQ(content.mappings[3], (MappingDefinition{.address = "/2/push2",
                                                    .action = MappingAction::kKeys,
                                                    .argument = 2, .keys = "16+65"}));
  EXPECT_EQ(content.mappings[4], (MappingDefinition{.address = "/enc",
                                                    .action = MappingAction::kHWheel,
                                                    .scale = 1, .steps = true}));
  EXPECT_EQ(content.mappings[5].text, "Gr\u00fc\u00dfe");
}

struct BadFile {
  const char* what;
  const char* text;
  Problem problem;
  int line;
  int column;
  const char* message;  // what the English text says after the place
};

// Each line of a case is a line of the file, so the places can be read off the case.
const BadFile kBadFiles[] = {
    {"a comma before the brace", "{\"mappings\": [\n  {\"address\": \"/a\", \"x\": 1,}\n]}",
     Problem::kNotJson, 2, 28, "not valid JSON: syntax error while parsing object key"},
    {"no file at all", "", Problem::kNotJson, 1, 1, "not valid JSON: "},
    {"the end missing", "{\"mappings\": [", Problem::kNotJson, 1, 15, "not valid JSON: "},
    {"bytes that are not UTF-8", "{\"name\": \"\xff\"}", Problem::kNotJson, 1, 11,
     "not valid JSON: "},
    {"a number in quotes",
     "{\"mappings\": [\n {\"address\": \"/3/xy\",\n  \"action\": \"cursor\", \"x\": \"1\"}]}",
     Problem::kWrongType, 3, 23, "\"x\" must be a whole number"},
    {"a fraction for an argument",
     "{\"mappings\": [{\"address\": \"/a\", \"action\": \"button\", \"argument\": 1.5}]}",
     Problem::kWrongType, 1, 53, "\"argument\" must be a whole number"},
    {"a range of one number",
     "{\"mappings\": [{\"address\": \"/a\", \"action\": \"wheel\", \"range\": [1]}]}",
     Problem::kWrongType, 1, 52, "\"range\" must be two numbers, [low, high]"},
    {"mappings as an object", "{\"version\": 1,\n \"mappings\": {}}", Problem::kWrongType, 2, 2,
     "\"mappings\" must be a list in [ ]"},
    {"a mapping that is a string", "{\"mappings\": [\n  \"/a\"]}", Problem::kWrongType, 2, 6,
     "an object in { } is expected here"},
    {"a list at the top", "[]", Problem::kWrongType, 1, 1, "an object in { } is expected"},
    {"an unknown action",
     "{\"mappings\": [\n  {\"address\": \"/a\",\n   \"action\": \"jump\"}]}",
     Problem::kUnknownAction, 3, 4,
     "unknown action \"jump\" (known: cursor, move, button, keys, wheel, hwheel, text)"},
    {"no action", "{\"mappings\": [{\"address\": \"/a\"}]}", Problem::kUnknownAction, 1, 15,
     "the mapping has no \"action\""},
    {"an unknown button",
     "{\"mappings\": [{\"address\": \"/a\", \"action\": \"button\", \"button\": \"thumb\"}]}",
     Problem::kUnknownButton, 1, 53, "unknown button \"thumb\""},
    {"an address of the built-in commands",
     "{\"mappings\": [\n  {\"action\": \"button\",\n   \"address\": \"/Cursor/Left\"}]}",
     Problem::kBuiltInAddress, 3, 4,
     "the address \"/Cursor/Left\" belongs to the built-in commands"},
    {"a pattern that takes key commands",
     "{\"mappings\": [{\"address\": \"/key/*/65\", \"action\": \"button\"}]}",
     Problem::kBuiltInAddress, 1, 16, "belongs to the built-in commands"},
    {"no address", "{\"mappings\": [{}, \n  {\"action\": \"move\", \"x\": 1}]}",
     Problem::kMissingAddress, 1, 15, "the mapping has no \"address\""},
    {"an address without its slash",
     "{\"mappings\": [{\"address\": \"3/xy\", \"action\": \"cursor\", \"x\": 1}]}",
     Problem::kNotAnAddress, 1, 16, "\"3/xy\" is no OSC address"},
    {"an argument past the last",
     "{\"mappings\": [{\"address\": \"/a\", \"action\": \"keys\", \"keys\": \"65\", \"argument\": 65}]}",
     Problem::kOutOfRange, 1, 65, "\"argument\" is out of range: 1 ... 64"},
    {"smoothing that never lets go",
     "{\"mappings\": [{\"address\": \"/a\", \"action\": \"move\", \"x\": 1, \"smoothing\": 1}]}",
     Problem::kOutOfRange, 1, 59, "\"smoothing\" is out of range"},
    {"a number too large for a double",
     "{\"mappings\": [{\"address\": \"/a\", \"action\": \"button\", \"threshold\": 1e999}]}",
     Problem::kNotJson, 1, 70, "not valid JSON: number overflow parsing '1e999'"},
    {"a cursor on no axis", "{\"mappings\": [{\"address\": \"/a\", \"action\": \"cursor\"}]}",
     Problem::kNoAxis, 1, 15, "names neither \"x\" nor \"y\""},
    {"keys that are no codes",
     "{\"mappings\": [{\"address\": \"/a\", \"action\": \"keys\", \"keys\": \"shift+a\"}]}",
     Problem::kBadKeys, 1, 51, "\"shift+a\" are no key codes"},
    {"keys left out", "{\"mappings\": [{\"address\": \"/a\", \"action\": \"keys\"}]}",
     Problem::kBadKeys, 1, 15, "\"\" are no key codes"},
    {"a version in words", "{\"version\": \"one\"}", Problem::kWrongType, 1, 2,
     "\"version\" must be a whole number"},
};

TEST(MappingFile, EachBadFileSaysWhereAndWhatIsWrong) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.what);
    const MappingFileRead read = ParseMappingFile(bad.text, "/home/u/mappings.json");
    ASSERT_FALSE(read.content);
    EXPECT_EQ(read.error.problem, bad.problem);
    const std::string text = MappingFileErrorText(read.error, locale::Language::kEnglish);
    const std::string place = "/home/u/mappings.json, line " + std::to_string(bad.line) +
                              ", column " + std::to_string(bad.column) + ": ";
    EXPECT_EQ(text.substr(0, place.size()), place) << text;
    EXPECT_NE(text.find(bad.message), std::string::npos) << text;
  }
}

TEST(MappingFile, TheErrorReadsInGermanToo) {
  const MappingFileRead read = ParseMappingFile(
      "{\"mappings\": [{\"address\": \"/a\", \"action\": \"jump\"}]}", "z.json");
  ASSERT_FALSE(read.content);
  EXPECT_EQ(MappingFileErrorText(read.error, locale::Language::kGerman),
            "z.json, Zeile 1, Spalte 33: unbekannte Aktion \u201ejump\u201c (bekannt: cursor, "
            "move, button, keys, wheel, hwheel, text)");
}

TEST(MappingFile, ColumnsCountCharactersAndNestingIsBounded) {
  // Two characters of two bytes each before the error: the column counts characters.
  MappingFileRead read = ParseMappingFile("{\"name\": \"\u00fc\u00fc\", x}", "f");
  ASSERT_FALSE(read.content);
  EXPECT_EQ(read.error.line, 1);
  EXPECT_EQ(read.error.column, 16);

  std::string deep = "{\"future\": ";
  for (int i = 0; i < 100000; ++i) deep += '[';
  read = ParseMappingFile(deep, "f");
  ASSERT_FALSE(read.content);
  EXPECT_EQ(read.error.problem, Problem::kTooDeep);
  // Up to the limit a newer program's nesting is taken.
  std::string nested = "{\"future\": ";
  for (int i = 0; i < kMostMappingFileDepth - 1; ++i) nested += '[';
  for (int i = 0; i < kMostMappingFileDepth - 1; ++i) nested += ']';
  nested += "}";
  EXPECT_TRUE(ParseMappingFile(nested, "f").content);
}

TEST(MappingFile, FieldsOfANewerProgramSurviveASave) {
  const std::string newer = R"({
  "version": 2,
  "theme": {"colour": "teal"},
  "mappings": [
    {"address": "/fader1", "action": "wheel", "curve": "exp", "scale": 5},
    {"address": "/xy", "action": "cursor", "x": 1, "y": 2, "range": [0.1, 0.9], "id": 7}
  ],
  "profiles": [1, 2]
})";
  const MappingFileRead read = ParseMappingFile(newer, "f");
  ASSERT_TRUE(read.content);
  const std::string saved = MappingFileText(*read.content);
  const MappingFileRead again = ParseMappingFile(saved, "f");
  ASSERT_TRUE(again.content) << saved;
  EXPECT_EQ(again.content->mappings, read.content->mappings);
  EXPECT_EQ(again.content->version, 2);
  EXPECT_EQ(again.content->otherFields, R"({"theme":{"colour":"teal"},"profiles":[1,2]})");
  EXPECT_EQ(again.content->otherMappingFields,
            (std::vector<std::string>{R"({"curve":"exp"})", R"({"id":7})"}));
  // Pretty-printed, the known fields first and defaults left out.
  EXPECT_NE(saved.find("\n  \"mappings\": [\n    {\n      \"address\": \"/fader1\",\n"),
            std::string::npos)
      << saved;
  EXPECT_EQ(saved.find("\"threshold\""), std::string::npos) << saved;
}

TEST(MappingFile, WhatCheckMappingRefusesTheFileRefusesToo) {
  // The window's changes are checked as the file is; a list written back reads again.
  MappingFileContent content;
  content.mappings = {{.address = "/2/push3", .action = MappingAction::kButton,
                       .button = input::MouseButton::Middle},
                      {.address = "/1/fader1", .action = MappingAction::kWheel, .rangeLo = -1}};
  for (const MappingDefinition& mapping : content.mappings) EXPECT_FALSE(CheckMapping(mapping));
  const MappingFileRead read = ParseMappingFile(MappingFileText(content), "f");
  ASSERT_TRUE(read.content);
  EXPECT_EQ(read.content->mappings, content.mappings);

  EXPECT_EQ(CheckMapping({.address = "/KEY/TEXT", .action = MappingAction::kText})->problem,
            Problem::kBuiltInAddress);
  EXPECT_EQ(CheckMapping({.address = "/a", .action = MappingAction::kMove, .y = 1,
                          .deadzone = -1})->problem,
            Problem::kOutOfRange);
}

TEST(MappingFile, ASaveReplacesTheFileWholeAndMakesItsFolder) {
  TempFolder folder;
  const std::string path = folder.File("zeltrak/mappings.json");
  MappingFileContent content;
  content.mappings = {{.address = "/3/xy", .x = 1, .y = 2}};
  ASSERT_FALSE(WriteMappingFile(path, content));
  const MappingFileRead read = ReadMappingFile(path);
  ASSERT_TRUE(read.content);
  EXPECT_EQ(read.content->mappings, content.mappings);
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  // Another reader that opened the old file keeps reading the old file whole.
  std::ifstream earlier(path, std::ios::binary);
  content.mappings.clear();
  ASSERT_FALSE(WriteMappingFile(path, content));
  std::ostringstream old;
  old << earlier.rdbuf();
  EXPECT_NE(old.str().find("/3/xy"), std::string::npos);
  EXPECT_EQ(Slurp(path).find("/3/xy"), std::string::npos);

  // A folder where the file should be cannot be saved over, and says why.
  const std::optional<MappingFileError> failed =
      WriteMappingFile(folder.File("zeltrak"), content);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->problem, Problem::kCannotSave);
}

TEST(MappingFile, AFileThatCannotBeReadSaysSo) {
  TempFolder folder;
  EXPECT_EQ(ReadMappingFile(folder.File("none.json")).error.problem, Problem::kMissing);
  EXPECT_EQ(ReadMappingFile(folder.File("")).error.problem, Problem::kUnreadable);
  const std::string big = folder.File("big.json");
  {
    std::ofstream out(big, std::ios::binary);
    out << "{\"name\": \"" << std::string(kMostMappingFileBytes, 'a') << "\"}";
  }
  EXPECT_EQ(ReadMappingFile(big).error.problem, Problem::kTooLarge);
}

TEST(MappingFile, EveryShippedPresetReadsAndNamesItsLayout) {
  int presets = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ZELTRAK_PRESETS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    ++presets;
    SCOPED_TRACE(entry.path().string());
    const MappingFileRead read = ReadMappingFile(entry.path().string());
    ASSERT_TRUE(read.content) << MappingFileErrorText(read.error, locale::Language::kEnglish);
    EXPECT_FALSE(read.content->name.empty());
    EXPECT_FALSE(read.content->layout.empty());
    EXPECT_FALSE(read.content->mappings.empty());
  }
  EXPECT_EQ(presets, 3);
}

}  // namespace
}  // namespace zeltrak::window::test
