#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/TraceOptions.h"

namespace zeltrak::tools {
namespace {

TEST(TraceOptionsTest, DefaultsListenOnSevenThousand) {
  const ParsedOptions parsed = ParseTraceOptions({});
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.options.port, 7000);
  EXPECT_TRUE(parsed.options.files.empty());
  EXPECT_FALSE(parsed.options.actions);
  EXPECT_EQ(parsed.options.sourceX, 0);
  EXPECT_EQ(parsed.options.sourceY, 1);
  EXPECT_EQ(parsed.options.sourceLeft, 5);
  EXPECT_EQ(parsed.options.screenWidth, 1920);
  EXPECT_EQ(parsed.options.screenHeight, 1080);
}

TEST(TraceOptionsTest, ReadsEveryOptionInBothSpellings) {
  const ParsedOptions parsed =
      ParseTraceOptions({"--actions", "--raw", "--from=10.0.0.5:9000", "--screen", "800x600", "--x",
                         "Int 5", "--y=Float 5", "--left", "none", "a.osc", "--", "-b"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const TraceOptions& o = parsed.options;
  EXPECT_TRUE(o.actions);
  EXPECT_TRUE(o.raw);
  EXPECT_EQ(o.fromAddress, "10.0.0.5");
  EXPECT_EQ(o.fromPort, 9000);
  EXPECT_EQ(o.screenWidth, 800);
  EXPECT_EQ(o.screenHeight, 600);
  EXPECT_EQ(o.sourceX, 9);
  EXPECT_EQ(o.sourceY, 4);
  EXPECT_EQ(o.sourceLeft, -1);
  EXPECT_EQ(o.files, (std::vector<std::string>{"a.osc", "-b"}));
}

TEST(TraceOptionsTest, LiveGoesWithActions) {
  const ParsedOptions parsed = ParseTraceOptions({"--live", "--actions", "a.osc"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_TRUE(parsed.options.live);
  EXPECT_TRUE(parsed.options.actions);
  EXPECT_FALSE(ParseTraceOptions({"--actions", "a.osc"}).options.live);
}

TEST(TraceOptionsTest, MappingsGoWithActions) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--actions", "--mappings", "touch.json", "a.osc"},
        std::vector<std::string>{"--mappings=touch.json", "--actions"}}) {
    const ParsedOptions parsed = ParseTraceOptions(arguments);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.mappingsFile, "touch.json");
  }
  EXPECT_EQ(ParseTraceOptions({"--mappings", "touch.json"}).error, "--mappings needs --actions");
  EXPECT_EQ(ParseTraceOptions({"--actions", "--mappings"}).error, "--mappings needs a value");
  EXPECT_EQ(ParseTraceOptions({"--actions", "--mappings="}).error, "--mappings needs a file");
}

TEST(TraceOptionsTest, PortsAsSetPortReadsThem) {
  struct {
    const char* text;
    int port;  // -1: refused
  } cases[] = {{"7001", 7001}, {"$1B59", 7001}, {"0", 0},      {"65535", 65535},
               {"65536", -1},  {"-1", -1},      {"70 01", -1}, {"", -1}};
  for (const auto& c : cases) {
    const ParsedOptions parsed = ParseTraceOptions({"--port", c.text});
    EXPECT_EQ(parsed.ok, c.port >= 0) << c.text;
    if (parsed.ok) {
      EXPECT_EQ(parsed.options.port, c.port) << c.text;
    }
  }
}

TEST(TraceOptionsTest, SourceItemTexts) {
  EXPECT_EQ(SourceIndexOf("Float 1"), 0);
  EXPECT_EQ(SourceIndexOf("Float 5"), 4);
  EXPECT_EQ(SourceIndexOf("Int 1"), 5);
  EXPECT_EQ(SourceIndexOf("Int 5"), 9);
  EXPECT_EQ(SourceIndexOf("none"), -1);
  for (const char* bad : {"Float 0", "Float 6", "float 1", "Int1", "", "None"}) {
    EXPECT_EQ(SourceIndexOf(bad), -2) << bad;
  }
}

}  // namespace
}  // namespace zeltrak::tools
