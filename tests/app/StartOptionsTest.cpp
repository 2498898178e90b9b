// The command line of zeltrak: what each option sets, what bad values say, and the pass that
// lets Qt's own options through before the display is opened.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/StartOptions.h"

namespace zeltrak::app {
namespace {

using Action = ParsedStart::Action;
using Arguments = std::vector<std::string>;

// Puts the program name in front, as argv[0] would be, so the tests list only what follows it. The
// vector is taken by value, so the insertion leaves a table row's arguments as they were for later
// messages.
ParsedStart Parse(Arguments arguments, bool lenient = false) {
  arguments.insert(arguments.begin(), "zeltrak");
  return ParseStartOptions(arguments, lenient ? Pass::kLetToolkitOptionsThrough : Pass::kStrict);
}

// Each result is dereferenced without a check, so only texts known to parse may be passed.
std::vector<net::AddressRange> Ranges(std::initializer_list<const char*> texts) {
  std::vector<net::AddressRange> ranges;
  for (const char* text : texts) ranges.push_back(*net::ParseAddressRange(text));
  return ranges;
}

TEST(StartOptionsTest, WithoutOptionsEverythingAsAlways) {
  const ParsedStart parsed = Parse({});
  // ASSERT ends the test here if the parse failed, so the options of a refused command line are
  // not compared.
  ASSERT_EQ(parsed.action, Action::kRun);
  EXPECT_EQ(parsed.options.port, 7000);
  EXPECT_EQ(parsed.options.bindAddress, "");
  EXPECT_TRUE(parsed.options.allow.empty());
  EXPECT_FALSE(parsed.options.cursorControl);
  EXPECT_TRUE(parsed.options.monitor);
  EXPECT_TRUE(parsed.options.announce);
  // No value means that no backend was named, which stays distinct from each named kind. Screen 0
  // below is likewise what "all" gives.
  EXPECT_EQ(parsed.options.backend, std::nullopt);
  EXPECT_EQ(parsed.options.screen, 0);
  // Kept apart from the port itself: 7000 by default and 7000 asked for would otherwise look
  // alike.
  EXPECT_FALSE(parsed.options.portGiven);
  EXPECT_FALSE(parsed.options.resetSettings);
}

// Mixes both spellings, the value as the next argument and the value behind an equals sign, in one
// command line, so an option that takes too much or too little would upset its neighbours.
TEST(StartOptionsTest, EveryOptionSetsItsSetting) {
  const ParsedStart parsed =
      Parse({"--port", "7123", "--cursor-control", "--no-monitor", "--bind=127.0.0.1", "--allow",
             "127.0.0.2", "--allow", "192.168.1.9/24", "--backend", "uinput", "--screen", "2",
             "--reset-settings", "--no-announce"});
  ASSERT_EQ(parsed.action, Action::kRun) << parsed.error;
  EXPECT_EQ(parsed.options.port, 7123);
  EXPECT_TRUE(parsed.options.portGiven);
  EXPECT_TRUE(parsed.options.resetSettings);
  EXPECT_EQ(parsed.options.bindAddress, "127.0.0.1");
  EXPECT_EQ(parsed.options.allow, Ranges({"127.0.0.2", "192.168.1.0/24"}));
  EXPECT_TRUE(parsed.options.cursorControl);
  EXPECT_FALSE(parsed.options.monitor);
  EXPECT_FALSE(parsed.options.announce);
  EXPECT_EQ(parsed.options.backend, input::BackendKind::kUinput);
  EXPECT_EQ(parsed.options.screen, 2);
}

// The two ends of the range, 1 and 64, are accepted as they are. "all" is stored as 0, which no
// single monitor can have, and a later --screen replaces an earlier one where --allow would add to
// it.
TEST(StartOptionsTest, ScreensByNumberOrAll) {
  EXPECT_EQ(Parse({"--screen", "1"}).options.screen, 1);
  EXPECT_EQ(Parse({"--screen=64"}).options.screen, 64);
  EXPECT_EQ(Parse({"--screen", "3", "--screen", "all"}).options.screen, 0);  // the last counts
}

TEST(StartOptionsTest, BackendsByName) {
  EXPECT_EQ(Parse({"--backend", "x11"}).options.backend, input::BackendKind::kX11);
  EXPECT_EQ(Parse({"--backend=wayland"}).options.backend, input::BackendKind::kWayland);
}

// A dollar sign or 0x marks hexadecimal, with digits in either case: 1B59 is 4096 + 2816 + 80 + 9
// = 7001. A leading plus is accepted here, though --screen refuses one. 0 and 65535 are the
// outermost ports that pass.
TEST(StartOptionsTest, PortsAsSetPortWritesThem) {
  struct {
    const char* text;
    int port;
  } cases[] = {{"0", 0},         {"1", 1},           {"65535", 65535},
               {"$1B59", 7001}, {"0x1b59", 7001}, {"+7001", 7001}};
  for (const auto& c : cases) {
    const ParsedStart parsed = Parse({"--port", c.text});
    ASSERT_EQ(parsed.action, Action::kRun) << c.text;
    EXPECT_EQ(parsed.options.port, c.port) << c.text;
  }
}

// The wildcard address is stored as the empty string, so code that reads the option meets one form
// of "every address", not two.
TEST(StartOptionsTest, BindToEveryAddressIsTheDefault) {
  EXPECT_EQ(Parse({"--bind", "0.0.0.0"}).options.bindAddress, "");
}

TEST(StartOptionsTest, HelpAndVersionWinOverEverythingElse) {
  EXPECT_EQ(Parse({"--help"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"-h"}).action, Action::kHelp);
  // An option with a good value before --help must not turn the action into a run.
  EXPECT_EQ(Parse({"--port", "9", "--help"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"--version"}).action, Action::kVersion);
  EXPECT_EQ(Parse({"--help"}, true).action, Action::kHelp);
}

// Each bad command line names the option and the value that was wrong.
TEST(StartOptionsTest, BadCommandLinesSayWhatWasWrong) {
  // `said` holds fragments that must all occur in the message, in any order. Several rows sit just
  // past a limit: 65536, /33, and screens 0 and 65. In the row with two --allow options the first
  // is good, so one bad value must spoil the whole line and be the one quoted.
  struct {
    Arguments arguments;
    std::vector<const char*> said;
  } cases[] = {
      {{"--port", "-1"}, {"--port", "'-1'", "a port from 0 to 65535"}},
      {{"--port", "65536"}, {"--port", "'65536'"}},
      {{"--port", "70 01"}, {"--port", "'70 01'"}},
      {{"--port", "seven"}, {"--port", "'seven'"}},
      {{"--port"}, {"--port", "Missing value"}},
      {{"--bind", "localhost"}, {"--bind", "'localhost'"}},
      {{"--bind", "127.0.0"}, {"--bind", "'127.0.0'"}},
      {{"--allow", "10.0.0.0/33"}, {"--allow", "'10.0.0.0/33'"}},
      {{"--allow", "127.0.0.2", "--allow", "nobody"}, {"--allow", "'nobody'"}},
      {{"--cursor-control=yes"}, {"cursor-control"}},
      {{"--backend", "xtest"}, {"--backend", "'xtest'", "x11, wayland, portal or uinput"}},
      {{"--backend"}, {"--backend", "Missing value"}},
      {{"--screen", "0"}, {"--screen", "'0'", "all, or a monitor from 1 to 64"}},
      {{"--screen", "65"}, {"--screen", "'65'"}},
      {{"--screen", "+2"}, {"--screen", "'+2'"}},
      {{"--screen", "second"}, {"--screen", "'second'"}},
      {{"--frobnicate"}, {"unknown option", "--frobnicate"}},
      {{"leftover"}, {"unexpected argument", "'leftover'"}},
  };
  for (const auto& c : cases) {
    const ParsedStart parsed = Parse(c.arguments);
    const std::string& error = parsed.error;
    // The arguments joined into one line, so a failure in the loop shows which command line it
    // belongs to.
    std::string line;
    for (const std::string& argument : c.arguments) line += argument + ' ';
    SCOPED_TRACE(line);
    EXPECT_EQ(parsed.action, Action::kBadCommandLine);
    for (const char* part : c.said) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
}

// Before Qt has taken its own options out, they must not stop the start, while a bad value of
// one of ours already does.
TEST(StartOptionsTest, FirstPassLetsQtOptionsThrough) {
  // "offscreen" and ":3" are values of Qt's options and must be passed over together with them;
  // taken alone they would count as unexpected arguments. The --port between them must still be
  // read.
  const ParsedStart qtOptions =
      Parse({"-platform", "offscreen", "--port", "7200", "-display", ":3"}, true);
  ASSERT_EQ(qtOptions.action, Action::kRun) << qtOptions.error;
  EXPECT_EQ(qtOptions.options.port, 7200);

  // The same pair is refused in the strict pass, so the leniency depends on the pass alone.
  EXPECT_EQ(Parse({"-platform", "offscreen"}, false).action, Action::kBadCommandLine);
  EXPECT_EQ(Parse({"-platform", "offscreen", "--port", "x"}, true).action, Action::kBadCommandLine);
  // Read as a cluster of one-letter options, this name would end in -h and the action would be
  // kHelp.
  EXPECT_EQ(Parse({"-platformpluginpath", "/x"}, true).action, Action::kRun);  // not -p -l ... -h
}

// Anything else is answered before a display is needed: `zeltrak --frobnicate` says so at once.
TEST(StartOptionsTest, FirstPassStopsAtAnythingQtDoesNotTake) {
  // In the third row "--port" is the title that -title takes, so it must not be reported as a port
  // without a value. -reverse takes no value, so the argument after it is read as an option again.
  struct {
    Arguments arguments;
    Action action;
  } cases[] = {
      {{"--frobnicate"}, Action::kBadCommandLine},
      {{"-display", ":3", "leftover"}, Action::kBadCommandLine},
      {{"--platform=offscreen", "-reverse", "-title", "--port"}, Action::kRun},  // a value of Qt's
      {{"-style", "windows", "--no-monitor"}, Action::kRun},
  };
  for (const auto& c : cases) {
    const ParsedStart parsed = Parse(c.arguments, true);
    // The message prints the first argument, so a row needs at least one.
    EXPECT_EQ(parsed.action, c.action) << c.arguments[0] << ": " << parsed.error;
  }
  EXPECT_NE(Parse({"--frobnicate"}, true).error.find("unknown option '--frobnicate'"),
            std::string::npos);
}

TEST(StartOptionsTest, ReplySaysWhereAndWithWhichStatus) {
  const StartReply bad = ReplyToStart(Parse({"--port", "65536"}));
  EXPECT_TRUE(bad.isError);
  EXPECT_EQ(bad.exitStatus, 2);
  // rfind with position 0 can match only at the very start, so this tests for a prefix. The usage
  // follows the message, because here the command line itself was wrong.
  EXPECT_EQ(bad.text.rfind("zeltrak: bad value '65536' for --port", 0), 0u) << bad.text;
  EXPECT_NE(bad.text.find("Usage: zeltrak"), std::string::npos);
  const StartReply help = ReplyToStart(Parse({"--help"}));
  EXPECT_FALSE(help.isError);
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.text, StartUsage());
  // Only the start of the version is fixed: any 0.x passes, while a 1.x would need this line
  // changed.
  EXPECT_EQ(ReplyToStart(Parse({"--version"})).text.rfind("zeltrak 0.", 0), 0u);
}

TEST(StartOptionsTest, AMappingFileIsReadBeforeTheStartAndABadOneEndsIt) {
  // mkdtemp overwrites the six X characters in place, so it needs a writable string rather than a
  // literal.
  std::string pattern = (std::filesystem::temp_directory_path() / "start-XXXXXX").string();
  const std::string folder = mkdtemp(pattern.data());
  const std::string good = folder + "/good.json";
  const std::string bad = folder + "/bad.json";
  // The unnamed streams are destroyed at the end of their statements, so both files are flushed
  // and closed before the first parse reads them.
  std::ofstream(good) << R"({"mappings": [{"address": "/3/xy", "action": "cursor", "x": 1}]})";
  std::ofstream(bad) << "{\"mappings\": [\n  {\"address\": \"/key/down/65\", \"action\": \"button\"}]}";

  // Read in the first pass too, so a bad file needs no display either.
  for (const bool lenient : {false, true}) {
    const ParsedStart parsed = Parse({"--mappings", good}, lenient);
    ASSERT_EQ(parsed.action, Action::kRun);
    EXPECT_EQ(parsed.options.mappingsFile, good);

    // One message, without the usage: the command line itself was right.
    const StartReply invalid = ReplyToStart(Parse({"--mappings=" + bad}, lenient));
    EXPECT_TRUE(invalid.isError);
    EXPECT_EQ(invalid.exitStatus, 2);
    // The whole text is compared, not a part of it, so a usage text added behind the message would
    // fail here.
    EXPECT_EQ(invalid.text, "zeltrak: " + bad +
                                ", line 2, column 4: the address \"/key/down/65\" belongs to the "
                                "built-in commands (/CURSOR..., /KEY/...)\n");
    const StartReply missing = ReplyToStart(Parse({"--mappings", folder + "/none.json"}, lenient));
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_EQ(missing.text, "zeltrak: " + folder + "/none.json: there is no such file\n");
  }
  // An empty file name is an error of the command line, not a file that was not found.
  EXPECT_EQ(Parse({"--mappings", ""}).action, Action::kBadCommandLine);
  std::filesystem::remove_all(folder);
}

TEST(StartOptionsTest, UsageNamesEveryOption) {
  const std::string usage = StartUsage();
  // The placeholders are part of the text looked for, so renaming N or FILE in the usage means
  // changing this list too.
  for (const char* option :
       {"--port N", "--bind ADDR", "--allow ADDR[/BITS]", "--backend NAME", "--screen N",
        "--cursor-control", "--no-monitor", "--no-announce", "--mappings FILE", "--help",
        "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace zeltrak::app
