// The Mappings window's model over a real mapping stage and the recording desktop: the seen
// list's order and bound, each change saved at once, an invalid file left alone, presets.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "input/recording/RecordingDesktop.h"
#include "window/MappingsModel.h"
#include "window/WindowModel.h"

// The mapping cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zeltrak::window::test {
namespace {

using input::MappingAction;
using input::MappingDefinition;

// Reads the file as raw bytes, so that two calls can be compared to show a file was not touched at
// all. A file that cannot be opened gives an empty string rather than an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Replaces the whole file with the text, byte for byte. It makes no folders, so a test creates the
// parent folder first; otherwise the stream fails silently and nothing is written.
void Spill(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Each test gets a temporary folder of its own, removed with everything in it at the end. The
// model is declared last, so it is destroyed before the stage, desktop and activity it was built
// with.
class MappingsModelTest : public ::testing::Test {
 protected:
  MappingsModelTest() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mappings-model-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, which is why the pattern is a changeable
    // string and not a constant.
    folder = mkdtemp(pattern.data());
    // The subfolder is only named here, not created. A test that starts with a file there has to
    // make the folder itself; otherwise the model's first save has to.
    path = folder + "/zeltrak/mappings.json";
  }
  ~MappingsModelTest() override { std::filesystem::remove_all(folder); }

  // Builds a fresh model and loads the file at once, so whatever a test wants found on disk must
  // be written before this call. The reference returned is good until the next Open. English is
  // fixed because the tests compare whole message texts.
  MappingsModel& Open(bool given = false, std::string presets = {}) {
    model = std::make_unique<MappingsModel>(stage, desktop, activity, locale::Language::kEnglish,
                                            MappingsPlaces{path, given, std::move(presets)});
    model->Load();
    return *model;
  }
  // One message through the stage as the window model hands it on.
  void Message(std::string_view upperAddress, std::string_view typeTags,
               std::initializer_list<float> floats) {
    // The float count is taken from the values, but the type tags are passed on as given, so the
    // caller keeps the two in step: ",f" goes with one float.
    osc::ArgumentSlots slots;
    osc::MessageCounts counts;
    for (const float value : floats) slots.FloatSlots[static_cast<std::size_t>(counts.FloatCount++)] = value;
    counts.TypeTags = typeTags;
    model->Record(upperAddress, slots, counts);
    input::CursorSettings settings;
    settings.cursorControl = true;
    // Only a message that some mapping acted on changes the activity. LastActed reads its answer
    // from there, so without this step it would stay empty.
    if (const auto acted = stage.Apply(upperAddress, slots, counts, settings, desktop)) {
      activity.last = acted;
      ++activity.acts;
    }
  }

  std::string folder;
  std::string path;
  input::RecordingDesktop desktop;
  input::MappingStage stage;
  MappingActivity activity;
  std::unique_ptr<MappingsModel> model;
};

TEST_F(MappingsModelTest, SeenAddressesComeNewestFirstAndTheOldestMakesRoom) {
  MappingsModel& mappings = Open();
  osc::ArgumentSlots slots;
  slots.FloatSlots[0] = 0.25f;
  slots.FloatSlots[1] = 0.75f;
  slots.IntSlots[0] = -3;
  osc::MessageCounts counts{2, 1, 1, ",fsfiTF", "/3/xy"};
  mappings.Record("/3/XY", slots, counts);
  // With empty counts there is no original spelling to show, so the entry falls back to the
  // upper-case address, with no values.
  mappings.Record("/1/FADER1", slots, {});
  // Another spelling is the same address, shown as it came first.
  counts.Address = "/3/Xy";
  mappings.Record("/3/XY", slots, counts);
  // Cleared so that the addresses recorded below are listed under their own names and not as
  // "/3/Xy".
  counts.Address = {};
  ASSERT_EQ(mappings.Seen().size(), 2u);
  EXPECT_EQ(mappings.Seen()[0].address, "/3/xy");
  // The leading comma is dropped. Walking the tags: f gives 0.25, s is passed over as not numeric,
  // f gives 0.75, i gives -3, T counts as 1 and F as 0.
  EXPECT_EQ(mappings.Seen()[0].typeTags, "fsfiTF");
  // The numeric values in type-tag order, as the mappings number them.
  EXPECT_EQ(mappings.Seen()[0].lastValues, "0.25 0.75 -3 1 0");
  EXPECT_EQ(mappings.Seen()[0].count, 2u);
  EXPECT_EQ(mappings.Seen()[1].address, "/1/FADER1");
  EXPECT_EQ(mappings.Seen()[1].lastValues, "");
  const std::uint64_t version = mappings.SeenVersion();

  // More distinct addresses than the list holds: the ones seen longest ago go first.
  for (std::size_t i = 0; i < kMostSeenAddresses; ++i) {
    // With N places, the two old entries and N pads make N + 2 addresses, so two must go. Seeing
    // "/3/XY" again right after pad 0 leaves "/1/FADER1" and "/PAD/0" as the oldest, and those two
    // drop out. "/3/xy" ends up last, just behind "/PAD/1".
    mappings.Record("/PAD/" + std::to_string(i), slots, counts);
    if (i == 0) mappings.Record("/3/XY", slots, counts);  // kept: seen again since
  }
  EXPECT_GT(mappings.SeenVersion(), version);
  const std::vector<SeenAddress>& seen = mappings.Seen();
  ASSERT_EQ(seen.size(), kMostSeenAddresses);
  EXPECT_EQ(seen.front().address, "/PAD/" + std::to_string(kMostSeenAddresses - 1));
  EXPECT_EQ(seen[kMostSeenAddresses - 2].address, "/PAD/1");
  // The third message carried no spelling, yet the first one is still shown: an entry keeps its
  // address text for as long as it is listed.
  EXPECT_EQ(seen.back().address, "/3/xy");
  EXPECT_EQ(seen.back().count, 3u);
  for (const SeenAddress& entry : seen) {
    EXPECT_NE(entry.address, "/1/FADER1");
    EXPECT_NE(entry.address, "/PAD/0");
  }
  // A dropped address comes back as new.
  mappings.Record("/1/FADER1", slots, {});
  EXPECT_EQ(mappings.Seen().front().count, 1u);
  EXPECT_EQ(mappings.Seen().size(), kMostSeenAddresses);
}

TEST_F(MappingsModelTest, LongMessagesAreListedWithinBounds) {
  MappingsModel& mappings = Open();
  osc::ArgumentSlots slots;
  const std::string tags = "," + std::string(200, 'f');
  // The tags announce 200 floats. The list cuts them to 32 characters, and the values to eight
  // followed by "...".
  mappings.Record("/ACCXYZ", slots, {21, 0, 0, tags});
  EXPECT_EQ(mappings.Seen()[0].typeTags.size(), 32u);
  EXPECT_EQ(mappings.Seen()[0].lastValues, "0 0 0 0 0 0 0 0 ...");
}

TEST_F(MappingsModelTest, EachChangeActsAtOnceAndIsSavedAtOnce) {
  MappingsModel& mappings = Open();
  EXPECT_TRUE(mappings.Mappings().empty());
  EXPECT_FALSE(std::filesystem::exists(path));  // made at the first change

  const MappingDefinition push{.address = "/2/push1", .action = MappingAction::kButton};
  // Add and Change return the reason for a refusal, so an empty result means the mapping was
  // taken.
  ASSERT_FALSE(mappings.Add(push));
  // Read back from disk rather than asked of the model, to prove that the save happened within the
  // call.
  EXPECT_EQ(ReadMappingFile(path).content->mappings, std::vector<MappingDefinition>{push});
  Message("/2/PUSH1", ",f", {1.0f});
  EXPECT_EQ(mappings.LastActed(), std::optional<std::size_t>{0});
  ASSERT_EQ(desktop.Actions().size(), 1u);
  EXPECT_EQ(desktop.Actions()[0].ToString(), "mouse_event(MOUSEEVENTF_LEFTDOWN)");

  // Changing it lets go of what the old list held, and the file follows.
  const std::uint64_t version = mappings.MappingsVersion();
  MappingDefinition right = push;
  right.button = input::MouseButton::Right;
  // The left button is still down from the message above. The release has to come from the old
  // definition; with the new one a right-button release would go out and the left button would
  // stay held.
  ASSERT_FALSE(mappings.Change(0, right));
  EXPECT_GT(mappings.MappingsVersion(), version);
  EXPECT_EQ(desktop.Actions().back().ToString(), "mouse_event(MOUSEEVENTF_LEFTUP)");
  EXPECT_EQ(ReadMappingFile(path).content->mappings, std::vector<MappingDefinition>{right});
  EXPECT_FALSE(mappings.LastActed());  // the act was the old list's

  mappings.SetEnabled(0, false);
  EXPECT_FALSE(ReadMappingFile(path).content->mappings[0].enabled);
  // Forgets the earlier press and release, so that an empty list afterwards shows the disabled
  // mapping did nothing.
  desktop.ClearCalls();
  Message("/2/PUSH1", ",f", {1.0f});
  EXPECT_TRUE(desktop.Actions().empty());

  ASSERT_FALSE(mappings.Add({.address = "/3/xy", .x = 1, .y = 2}));
  mappings.Remove(0);
  EXPECT_EQ(ReadMappingFile(path).content->mappings,
            (std::vector<MappingDefinition>{{.address = "/3/xy", .x = 1, .y = 2}}));
  EXPECT_TRUE(mappings.FileNote().empty());
}

TEST_F(MappingsModelTest, ARefusedChangeSaysWhyAndChangesNothing) {
  MappingsModel& mappings = Open();
  ASSERT_FALSE(mappings.Add({.address = "/1/fader1", .action = MappingAction::kWheel}));
  const std::string saved = Slurp(path);
  const std::uint64_t version = mappings.MappingsVersion();

  const std::optional<std::string> builtIn =
      mappings.Add({.address = "/cursor/*", .action = MappingAction::kButton});
  ASSERT_TRUE(builtIn);
  EXPECT_EQ(*builtIn,
            "The mapping is not taken: the address \"/cursor/*\" belongs to the built-in "
            "commands (/CURSOR..., /KEY/...)");
  // Equal ends leave a range of no width, which is refused.
  const std::optional<std::string> range =
      mappings.Change(0, {.address = "/1/fader1", .action = MappingAction::kWheel,
                          .rangeLo = 1, .rangeHi = 1});
  ASSERT_TRUE(range);
  EXPECT_NE(range->find("\"range\" is out of range"), std::string::npos) << *range;
  // Only index 0 exists. An index past the end is answered with a refusal like any other.
  EXPECT_TRUE(mappings.Change(5, {.address = "/a", .action = MappingAction::kText}));
  EXPECT_EQ(mappings.Mappings().size(), 1u);
  EXPECT_EQ(mappings.MappingsVersion(), version);
  EXPECT_EQ(Slurp(path), saved);
}

TEST_F(MappingsModelTest, AnInvalidFileIsNeverWrittenOver) {
  std::filesystem::create_directories(folder + "/zeltrak");
  // The first mapping is valid and only the second is not, which shows that one bad entry rejects
  // the whole file: nothing of it is used.
  const std::string broken =
      "{\"mappings\": [{\"address\": \"/2/push1\", \"action\": \"button\"},\n"
      "  {\"address\": \"/x\", \"action\": \"fly\"}]}";
  Spill(path, broken);
  MappingsModel& mappings = Open();
  EXPECT_TRUE(mappings.Mappings().empty());
  // Lines and columns count from 1, and the place named is the key, not its value: after two
  // spaces, the brace and the address field, the quote that opens "action" is character 21.
  EXPECT_EQ(mappings.FileNote(),
            "The mappings are not used, and their file is left as it is; changes in the "
            "Mappings window are not saved. " +
                path + ", line 2, column 21: unknown action \"fly\" (known: cursor, move, "
                       "button, keys, wheel, hwheel, text)");

  // Edits act for the run, but the file stays as the user left it.
  ASSERT_FALSE(mappings.Add({.address = "/3/xy", .x = 1}));
  // Together with the Add above, this tries three kinds of edit, since each of them would normally
  // save.
  mappings.SetEnabled(0, false);
  mappings.Remove(0);
  EXPECT_EQ(Slurp(path), broken);
  EXPECT_FALSE(mappings.FileNote().empty());
}

TEST_F(MappingsModelTest, AFileThatCannotBeSavedSaysSo) {
  // A folder where the file should be.
  std::filesystem::create_directories(path);
  MappingsModel& mappings = Open();
  EXPECT_FALSE(mappings.FileNote().empty());  // it cannot be read either
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(MappingsModelTest, APresetReplacesTheMappingsAndIsSaved) {
  const std::string presets = folder + "/presets";
  std::filesystem::create_directories(presets);
  // "hint" is a field the mappings do not know. It is there to show that loading a preset carries
  // such fields along.
  Spill(presets + "/simple.json",
        R"({"version": 1, "name": "TouchOSC Simple", "layout": "Simple",
            "mappings": [{"address": "/3/xy", "action": "cursor", "x": 1, "y": 2, "hint": 1}]})");
  Spill(presets + "/broken.json", "{");
  Spill(presets + "/notes.txt", "not a preset");
  MappingsModel& mappings = Open(false, presets);
  ASSERT_FALSE(mappings.Add({.address = "/old", .action = MappingAction::kText}));

  // Three files are in the folder but two are listed: the text file is passed over, while the
  // unreadable JSON file still appears.
  const std::vector<MappingPreset> listed = mappings.Presets();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "TouchOSC Simple");
  EXPECT_EQ(listed[0].layout, "Simple");
  EXPECT_EQ(listed[1].name, "broken");  // listed by its file's name; loading says why not

  // The file holds a single "{", so the error is reported at column 2, just after it. The refusal
  // leaves the earlier mapping in place.
  const std::optional<std::string> refused = mappings.LoadPreset(listed[1]);
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("broken.json, line 1, column 2: not valid JSON"), std::string::npos)
      << *refused;
  EXPECT_EQ(mappings.Mappings().size(), 1u);

  ASSERT_FALSE(mappings.LoadPreset(listed[0]));
  const MappingFileRead saved = ReadMappingFile(path);
  ASSERT_TRUE(saved.content);
  // The expected mapping names no action, yet equals the preset's "cursor" one, so cursor is the
  // default. "/old" is gone: a preset replaces the list and is not merged into it.
  EXPECT_EQ(saved.content->mappings,
            (std::vector<MappingDefinition>{{.address = "/3/xy", .x = 1, .y = 2}}));
  EXPECT_EQ(saved.content->otherMappingFields, std::vector<std::string>{R"({"hint":1})"});
  EXPECT_EQ(saved.content->name, "TouchOSC Simple");
}

}  // namespace
}  // namespace zeltrak::window::test
