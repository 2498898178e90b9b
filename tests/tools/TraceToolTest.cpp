// Runs the built zeltrak-trace as a user would: on files, and listening on a loopback port
// fed by liblo's oscsend.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tools/ChildProcess.h"

namespace zeltrak::tools {
namespace {

using testing_support::ChildProcess;
using testing_support::RunProgram;
using testing_support::RunResult;
using namespace std::chrono_literals;

using Bytes = std::vector<unsigned char>;

// Path of the tool under test, passed in by the build as a string literal. Each command line that
// runs the tool starts with it, because RunProgram and ChildProcess take the whole argv, program
// included.
const std::string kTrace = ZELTRAK_TRACE_PATH;
const std::string kOscSend = OSCSEND_PATH;
// LC_ALL overrides the other locale variables, so the tool writes "0.2500000" and "12/30/99"
// whatever the locale of the machine. Expected texts below rest on this; the one test of regional
// settings passes an environment of its own.
const std::vector<std::string> kPlainLocale = {"LC_ALL=C"};

// /CURSOR with the floats 0.25 and 0.75.
const Bytes kCursorMessage = {'/', 'C', 'U',  'R',  'S', 'O', 'R',  0,    ',', 'f',
                              'f', 0,   0x3E, 0x80, 0,   0,   0x3F, 0x40, 0,   0};
// A bundle, time tag 1, of /CURSOR/X with 0.5 and /key/down/65 without arguments.
const Bytes kBundle = {'#', 'b', 'u', 'n', 'd',  'l', 'e',  0,   0,   0,   0,    0,   0,
                       0,   0,   1,   0,   0,    0,   0x14, '/', 'C', 'U', 'R',  'S', 'O',
                       'R', '/', 'X', 0,   0,    0,   ',',  'f', 0,   0,   0x3F, 0,   0,
                       0,   0,   0,   0,   0x14, '/', 'k',  'e', 'y', '/', 'd',  'o', 'w',
                       'n', '/', '6', '5', 0,    0,   0,    0,   ',', 0,   0,    0};
// /X with a blob argument, whose bytes the walker leaves for the dump.
const Bytes kBlobMessage = {'/', 'X', 0, 0, ',', 'b', 0, 0, 0, 0, 0, 2, 'A', 'B', 0, 0};
// /CURSOR with the single float 0.5.
const Bytes kOneFloatCursor = {'/', 'C', 'U', 'R', 'S', 'O', 'R', 0, ',', 'f', 0, 0, 0x3F, 0, 0, 0};
// /CURSOR with the floats 0.1 and 0.2.
const Bytes kTwoFloatCursor = {'/', 'C', 'U',  'R',  'S',  'O',  'R',  0,    ',',  'f',
                               'f', 0,   0x3D, 0xCC, 0xCC, 0xCD, 0x3E, 0x4C, 0xCC, 0xCD};

// /CURSOR with the floats 2.0 and 3.0: off any screen.
const Bytes kOffScreenCursor = {'/', 'C', 'U',  'R', 'S', 'O', 'R',  0,    ',', 'f',
                                'f', 0,   0x40, 0,   0,   0,   0x40, 0x40, 0,   0};

// Builds an expected output by ending each line, the last one included, with a newline. Comparing
// the whole output with it therefore also checks that the tool ended its last line.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Splits at newlines and drops them. Text after the last newline is left out, since a line still
// being written is not a line yet: "a\n\nb" gives "a" and an empty line. Blank lines are kept.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The condition sets `end` and the step reads it again, so each round starts one past the
  // newline just found.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Tells the calls printed under --actions from the walk's own lines: "SetCursorPos(480, 810)"
// passes, "Float: 0.2500000" does not. A new kind of call must be added to this list, or the tests
// that filter by it will miss its lines without failing.
bool IsActionLine(const std::string& line) {
  for (const char* call : {"SetCursorPos(", "mouse_event(", "keybd_event("}) {
    // rfind with position 0 can match at the start alone, so it is a starts-with test. It also
    // guards back(), which must not be called on an empty line.
    if (line.rfind(call, 0) == 0 && line.back() == ')') return true;
  }
  return false;
}

// The port the tool says it listens on, or 0 before it has said so.
int ListeningPort(const std::string& err) {
  // Part of the tool's interface for these tests: if the wording on standard error changes, Start
  // waits in vain for the port.
  const std::string mark = "listening on UDP port ";
  const std::size_t at = err.find(mark);
  if (at == std::string::npos) return 0;
  const std::size_t end = err.find('\n', at);
  // Standard error arrives in pieces, so the number may be cut short: "port 51" could be the
  // beginning of 51234. The newline after it shows that all digits are there.
  if (end == std::string::npos) return 0;
  return std::stoi(err.substr(at + mark.size(), end - at - mark.size()));
}

// Test programs run side by side, so every test's files get names of their own.
std::string UniquePrefix() {
  // current_test_info is null while no test runs, so this may be called from a test body or its
  // fixture, not while static data is set up.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "_" + test->name();
  for (char& c : name) {
    // Names of parameterized tests contain slashes, as in "Options/TraceActionsTest", which would
    // otherwise name directories that do not exist.
    if (c == '/') c = '_';
  }
  // The process id keeps programs apart, the suite and test names keep tests apart. Within one
  // test the prefix is the same at every call, so each file of a test needs a different ending.
  return testing::TempDir() + "zeltrak_trace_" + std::to_string(::getpid()) + "_" + name + "_";
}

// Runs the tool on files it writes for the test. Whatever a test creates goes into `written_`,
// which TearDown empties from the disk, also after a failed ASSERT or a skip.
class TraceFilesTest : public testing::Test {
 protected:
  void TearDown() override {
    // std::remove takes a directory only while it is empty. Its result is ignored, so a path that
    // was never created does no harm.
    for (const std::string& path : written_) std::remove(path.c_str());  // files and directories
  }

  // Writes one datagram to a file of its own and returns the path for the command line. Using a
  // name twice in one test overwrites the first file.
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = UniquePrefix() + name;
    written_.push_back(path);
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // tool, started later, finds all the bytes.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Takes the arguments by value because the program's path is put in front of them. Tests that
  // need a time limit or a terminal call RunProgram directly.
  RunResult Trace(std::vector<std::string> arguments,
                  const std::vector<std::string>& environment = kPlainLocale) {
    arguments.insert(arguments.begin(), kTrace);
    return RunProgram(arguments, environment);
  }

  // Paths for TearDown to remove. The makers of unfit inputs append to it too.
  std::vector<std::string> written_;
};

// Pins the complete walk of three files in argument order, with the --from sender in each header.
// The bundle's 64 bytes are 16 for "#bundle" and the time tag, then twice a 4-byte length and 20
// bytes of message. A blob is not decoded: the dump shows its length field, its two bytes and the
// padding, four bytes to a row.
TEST_F(TraceFilesTest, WalksEachFileAsOneDatagram) {
  const RunResult r = Trace({"--from", "10.0.0.5:9000", Write("cursor", kCursorMessage),
                             Write("bundle", kBundle), Write("blob", kBlobMessage)});
  // The status is an optional, and one without a value equals no number, so a run that did not end
  // fails here as well.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Lines({
                       "Message, Size:  20 from 10.0.0.5 on port 9000",
                       "/CURSOR",
                       "Adresse /CURSOR",
                       "Format-Tag: ,ff",
                       "Float: 0.2500000",
                       "Float: 0.7500000",
                       "Message, Size:  64 from 10.0.0.5 on port 9000",
                       "#bundle",
                       "Time-Tag: 12/30/99 1",
                       "L\u00e4nge 20",
                       "Adresse /CURSOR/X",
                       "Format-Tag: ,f",
                       "Float: 0.5000000",
                       "L\u00e4nge 20",
                       "Format-Tag: ,",
                       "Message, Size:  16 from 10.0.0.5 on port 9000",
                       "/X",
                       "Adresse /X",
                       "Format-Tag: ,b",
                       " 0  0  0  2 - .... ",
                       "41 42  0  0 - AB.. ",
                   }));
  EXPECT_EQ(r.err, "");
}

TEST_F(TraceFilesTest, ActionsFollowEachMessage) {
  const RunResult r =
      Trace({"--actions", Write("cursor", kCursorMessage), Write("bundle", kBundle)});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Lines({
                       "Message, Size:  20 from 127.0.0.1 on port 0",
                       "/CURSOR",
                       "Adresse /CURSOR",
                       "Format-Tag: ,ff",
                       "Float: 0.2500000",
                       "Float: 0.7500000",
                       "SetCursorPos(480, 810)",
                       "Message, Size:  64 from 127.0.0.1 on port 0",
                       "#bundle",
                       "Time-Tag: 12/30/99 1",
                       "L\u00e4nge 20",
                       "Adresse /CURSOR/X",
                       "Format-Tag: ,f",
                       "Float: 0.5000000",
                       "SetCursorPos(960, 810)",
                       "L\u00e4nge 20",
                       "Format-Tag: ,",
                       "keybd_event(65, 30, 0)",
                   }));
}

// A mapping file that cannot be used counts as a usage error, status 2, and is found before any
// datagram is walked, although a good one stands on the command line. The message must name the
// file and what is wrong in it.
TEST_F(TraceFilesTest, ABadMappingFileEndsTheStart) {
  const std::string datagram = Write("cursor", kCursorMessage);
  // One case for each stage of reading: text that breaks off on its second line, an unknown
  // action, and an address the tool already handles itself. `says` is the part of the message that
  // points at the cause; the column is left open.
  struct {
    const char* name;
    const char* text;
    const char* says;
  } cases[] = {
      {"notjson", "{\"version\": 1,\n  \"mappings\": [", ", line 2, column"},
      {"action", R"({"version": 1, "mappings": [{"address": "/a", "action": "jump"}]})", "jump"},
      {"builtin", R"({"version": 1, "mappings": [{"address": "/cursor", "action": "button"}]})",
       "/cursor"},
  };
  for (const auto& c : cases) {
    // The range ends at strlen, so the literal's closing zero byte does not get into the JSON
    // file.
    const std::string file = Write(std::string(c.name) + ".json", Bytes(c.text, c.text + std::strlen(c.text)));
    const RunResult r = Trace({"--actions", "--mappings", file, datagram});
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // This path is never created. A missing mapping file gives status 2, while a missing datagram
  // file gives 1.
  const RunResult missing = Trace({"--actions", "--mappings", UniquePrefix() + "none.json", datagram});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.json"), std::string::npos) << missing.err;
}

// One run of the tool with --actions. `name` serves as test name and as file name, so it must be
// unique and made of letters, digits or underscores.
struct ActionCase {
  std::string name;
  std::vector<std::string> options;
  std::vector<Bytes> datagrams;
  std::vector<std::string> actions;  // only the action lines, in order
};

// TraceFilesTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in testing::Test a second time.
class TraceActionsTest : public TraceFilesTest, public testing::WithParamInterface<ActionCase> {};

// Writes the case's datagrams to files in order, runs the tool once over all of them and compares
// the action lines. One run matters: values and the cursor position carry over from file to file.
TEST_P(TraceActionsTest, PrintsTheCallsTheWindowWouldMake) {
  std::vector<std::string> arguments = GetParam().options;
  arguments.push_back("--actions");
  for (std::size_t i = 0; i < GetParam().datagrams.size(); ++i) {
    // The index keeps the files of one case apart; without it the second datagram would overwrite
    // the first.
    arguments.push_back(Write(GetParam().name + std::to_string(i), GetParam().datagrams[i]));
  }
  const RunResult r = Trace(arguments);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> actions;
  for (const std::string& line : SplitLines(r.out)) {
    if (IsActionLine(line)) actions.push_back(line);
  }
  EXPECT_EQ(actions, GetParam().actions);
}

// Where the numbers come from. "carry": 0.1 * 1920 = 192 and 0.2 * 1080 = 216, then 0.5 * 1920 =
// 960 with 216 kept. "screen": 0.25 * 800 = 200, 0.75 * 600 = 450. "sources": x takes the second
// float, 0.75 * 1920 = 1440, and y without a source is 0. "left": 0.5 does not count as pressed.
// "follows": 2.0 and 3.0 print as 200 and 300, but the cursor stops at 99, 99, so the bundle's
// /CURSOR/X gives 50 and keeps y at 99.
INSTANTIATE_TEST_SUITE_P(
    Options, TraceActionsTest,
    testing::Values(
        // Slots carry over from file to file: the second float comes from the first file.
        ActionCase{"carry",
                   {},
                   {kTwoFloatCursor, kOneFloatCursor},
                   {"SetCursorPos(192, 216)", "SetCursorPos(960, 216)"}},
        ActionCase{"screen", {"--screen", "800x600"}, {kCursorMessage}, {"SetCursorPos(200, 450)"}},
        ActionCase{
            "sources", {"--x", "Float 2", "--y=none"}, {kCursorMessage}, {"SetCursorPos(1440, 0)"}},
        ActionCase{"left",
                   {"--left", "Float 1", "--x", "none", "--y", "none"},
                   {kOneFloatCursor},
                   {"SetCursorPos(0, 0)", "mouse_event(MOUSEEVENTF_LEFTUP)"}},
        // The cursor follows the moves, kept on the screen.
        ActionCase{"follows",
                   {"--screen", "100x100"},
                   {kOffScreenCursor, kBundle},
                   {"SetCursorPos(200, 300)", "SetCursorPos(50, 99)", "keybd_event(65, 30, 0)"}}),
    [](const testing::TestParamInfo<ActionCase>& test) { return test.param.name; });

// With --raw the a-umlaut stays the single Windows-1252 byte E4. The second check makes sure its
// UTF-8 form, C3 A4, appears nowhere.
TEST_F(TraceFilesTest, RawKeepsTheCodePageBytes) {
  const RunResult r = Trace({"--raw", Write("bundle", kBundle)});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nL\xE4nge 20\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\xC3\xA4"), std::string::npos);
}

// /T with the string "\x1B[2J\r": clear the screen, back to the line's start.
const Bytes kControlString = {'/', 'T', 0, 0, ',', 's', 0, 0, 0x1B, '[', '2', 'J', '\r', 0, 0, 0};

// Runs the same file once into a pipe and once on a terminal: the escapes depend on where the
// output goes, not on an option.
TEST_F(TraceFilesTest, ATerminalSeesControlsAsEscapesAPipeTheBytes) {
  const std::string file = Write("controls", kControlString);
  const RunResult piped = Trace({file});
  // The time limit is spelled out only to reach the parameter after it, the kind of output.
  const RunResult shown = RunProgram({kTrace, file}, kPlainLocale, std::chrono::seconds(10),
                                     testing_support::Output::kTerminal);
  ASSERT_EQ(piped.status, 0) << piped.err;
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(piped.out.find("\nString: \x1B[2J\r\n"), std::string::npos) << piped.out;
  // The expected terminal text is made from the piped one, so apart from the control characters
  // both outputs must agree byte for byte. The five bytes ESC [ 2 J CR become eleven characters;
  // the printable "[2J" stays.
  std::string expected = piped.out;
  expected.replace(expected.find("\x1B[2J\r"), 5, "\\x1B[2J\\x0D");
  EXPECT_EQ(shown.out, expected);
}

// /T with the string "Grüße, €!" in UTF-8, as senders of today write it.
const Bytes kUtf8String = {'/', 'T', 0, 0, ',', 's', 0, 0, 'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F,
                           'e', ',', ' ', 0xE2, 0x82, 0xAC, '!', 0, 0, 0};

// Piped, on a terminal and raw, a well-formed UTF-8 string must come out as the same bytes:
// neither decoded as Windows-1252 nor escaped.
TEST_F(TraceFilesTest, Utf8StringsAreWrittenAsTheWindowShowsThem) {
  const std::string file = Write("utf8", kUtf8String);
  // The literal is split before the "e" because a hex escape takes in every hex digit that
  // follows: "\x9Fe" would be read as one escape.
  const std::string line = "\nString: Gr\xC3\xBC\xC3\x9F" "e, \xE2\x82\xAC!\n";
  const RunResult piped = Trace({file});
  const RunResult shown = RunProgram({kTrace, file}, kPlainLocale, std::chrono::seconds(10),
                                     testing_support::Output::kTerminal);
  const RunResult raw = Trace({"--raw", file});
  ASSERT_EQ(piped.status, 0) << piped.err;
  ASSERT_EQ(shown.status, 0) << shown.err;
  ASSERT_EQ(raw.status, 0) << raw.err;
  EXPECT_NE(piped.out.find(line), std::string::npos) << piped.out;
  EXPECT_NE(shown.out.find(line), std::string::npos) << shown.out;
  EXPECT_NE(raw.out.find(line), std::string::npos) << "the bytes that came: " << raw.out;
  // Taken for Windows-1252, the byte C3 would turn into U+00C3, which is C3 83 in UTF-8. Finding
  // that pair means UTF-8 input was converted once more.
  EXPECT_EQ(piped.out.find("\xC3\x83"), std::string::npos) << "decoded twice: " << piped.out;
}

// Files are handled one after another, so the output of the first is there when the second cannot
// be read. The blob's header, the one with size 16, must be missing: the tool does not skip the
// bad file and go on.
TEST_F(TraceFilesTest, MissingFileStopsAfterTheFilesBeforeIt) {
  const std::string missing = UniquePrefix() + "no_such_file";
  const RunResult r =
      Trace({Write("cursor", kCursorMessage), missing, Write("blob", kBlobMessage)});
  EXPECT_EQ(r.status, 1);
  // The two blanks before 20 belong to the format: the size is padded on the left, while 8192
  // follows a single blank.
  EXPECT_EQ(r.out.rfind("Message, Size:  20 from 127.0.0.1 on port 0\n", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("Size:  16"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
}

// Whatever a path names, the tool ends at once with one message naming it and status 1, after
// printing the files before it.
struct UnfitInput {
  // Becomes the test's name, so letters, digits and underscores only.
  const char* name;
  // Makes the path; `written` collects what the test must remove.
  std::function<std::string(const std::string& prefix, std::vector<std::string>& written)> make;
  // The message's text after the path, compared in full and not just searched for.
  const char* reason;
  // Set where the failure depends on file permissions, which do not stop root. It has an effect
  // only when the tests run as root.
  bool asUnprivilegedUser = false;
};

// googletest finds this by argument lookup and prints the name instead of the object's bytes.
void PrintTo(const UnfitInput& input, std::ostream* out) { *out << input.name; }

// util-linux, present on every Debian system.
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// Adds the unfit input as parameter to the file fixture, so that whatever a maker creates is
// removed by the same TearDown.
class TraceUnfitInputTest : public TraceFilesTest,
                            public testing::WithParamInterface<UnfitInput> {};

// Puts the unfit path between two good files. The first must be walked and the last must not, and
// standard error must hold the one message and nothing else.
TEST_P(TraceUnfitInputTest, OneMessageNamingTheFileAndStatusOne) {
  const UnfitInput& input = GetParam();
  const std::string before = Write("cursor", kCursorMessage);
  const std::string after = Write("blob", kBlobMessage);
  // The maker gets `written_` itself and appends what it creates, so the path is cleaned up even
  // if the test ends early.
  const std::string unfit = input.make(UniquePrefix(), written_);

  std::vector<std::string> argv = {kTrace, before, unfit, after};
  if (input.asUnprivilegedUser && ::geteuid() == 0) {
    // root reads any file; the user nobody does not.
    if (::access(kSetpriv, X_OK) != 0) GTEST_SKIP() << kSetpriv << " is missing";
    // setpriv changes the user and then turns into the tool, so status and messages are the tool's
    // own. That user must be able to reach the tool and the first file; otherwise the checks below
    // fail for another reason than the unfit input.
    argv.insert(argv.begin(), {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  // The time limit guards against a read that blocks (a FIFO without a writer).
  const RunResult r = RunProgram(argv, kPlainLocale, 5s);
  // Must come before the next line, which dereferences the status: after a timeout there is none.
  ASSERT_TRUE(r.status.has_value()) << "did not end within 5 s";
  EXPECT_EQ(*r.status, 1) << r.err;
  EXPECT_EQ(r.out.rfind("Message, Size:  20 from 127.0.0.1 on port 0\n", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("Size:  16"), std::string::npos) << r.out;
  // Comparing all of standard error catches a second message as well as a wrong one.
  EXPECT_EQ(r.err, "zeltrak-trace: cannot read '" + unfit + "': " + input.reason + "\n");
}

// The directory stays empty, which lets std::remove delete it in TearDown.
std::string MadeDirectory(const std::string& prefix, std::vector<std::string>& written) {
  const std::string path = prefix + "directory";
  ::mkdir(path.c_str(), 0755);
  written.push_back(path);
  return path;
}

// Opening a FIFO for reading normally waits until someone opens it for writing, and here nobody
// does. The tool must therefore recognise it without such a wait, or the 5 s limit ends the run.
std::string MadeFifo(const std::string& prefix, std::vector<std::string>& written) {
  const std::string path = prefix + "fifo";
  ::mkfifo(path.c_str(), 0644);
  written.push_back(path);
  return path;
}

// Makes a file of `size` bytes with exactly the given mode. The mode is set by chmod after
// writing, so the umask has no say in it and a mode of 0 does not get in the way of filling the
// file.
std::string MadeFile(const std::string& path, std::size_t size, mode_t mode,
                     std::vector<std::string>& written) {
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
  ::chmod(path.c_str(), mode);
  written.push_back(path);
  return path;
}

// /dev/zero and /dev/urandom never reach an end, so a tool that read them to the end of file would
// not finish. The last case is 65508 bytes: an IPv4 packet holds 65535, less 20 for the IP header
// and 8 for the UDP header, which leaves 65507.
INSTANTIATE_TEST_SUITE_P(
    Inputs, TraceUnfitInputTest,
    testing::Values(UnfitInput{"Directory", MadeDirectory, "is a directory"},
                    UnfitInput{"FifoWithoutWriter", MadeFifo, "is a FIFO, not a file"},
                    UnfitInput{"DevZero",
                               [](const std::string&, std::vector<std::string>&) {
                                 // Nothing is added to the list of paths here: TearDown would try
                                 // to remove the device itself, and as root it could succeed. The
                                 // same holds for /dev/urandom.
                                 return std::string("/dev/zero");
                               },
                               "is a device, not a file"},
                    UnfitInput{"DevUrandom",
                               [](const std::string&, std::vector<std::string>&) {
                                 return std::string("/dev/urandom");
                               },
                               "is a device, not a file"},
                    UnfitInput{"Unreadable",
                               [](const std::string& prefix, std::vector<std::string>& written) {
                                 // Mode 0 denies reading to everyone but root, hence the flag for
                                 // the unprivileged user in this case.
                                 return MadeFile(prefix + "unreadable", 20, 0, written);
                               },
                               "Permission denied", true},
                    UnfitInput{"OneByteLongerThanAnyDatagram",
                               [](const std::string& prefix, std::vector<std::string>& written) {
                                 // One byte over the limit; TheLargestDatagramIsWalked checks the
                                 // limit itself, so the two together fix the boundary.
                                 return MadeFile(prefix + "long", 65508, 0644, written);
                               },
                               "is longer than 65507 bytes, the largest UDP datagram"}),
    [](const testing::TestParamInfo<UnfitInput>& param) { return param.param.name; });

// The other side of the boundary: exactly 65507 bytes are accepted, though the content is no OSC
// message.
TEST_F(TraceFilesTest, TheLargestDatagramIsWalked) {
  const std::string path = UniquePrefix() + "largest";
  written_.push_back(path);
  std::ofstream(path, std::ios::binary) << std::string(65507, 'a');
  const RunResult r = Trace({path});
  EXPECT_EQ(r.status, 0) << r.err;
  // On failure just the beginning is shown, as the walk of so large a datagram is long.
  EXPECT_EQ(r.out.rfind("Message, Size: 65507 from", 0), 0u) << r.out.substr(0, 80);
}

// The same bundle under a German locale: the date turns into 30.12.1899 and the decimal point into
// a comma.
TEST_F(TraceFilesTest, RegionalSettingsComeFromTheLocale) {
  // LOCPATH makes glibc look for locales in this directory. LOCALE_DIR is joined to the text by
  // the preprocessor's neighbouring literals, so it must be a string literal.
  const std::vector<std::string> german = {"LOCPATH=" LOCALE_DIR, "LC_ALL=de_DE.UTF-8"};
  const RunResult r = Trace({Write("bundle", kBundle)}, german);
  ASSERT_EQ(r.status, 0) << r.err;
  // If the locale cannot be loaded the output keeps the decimal point. That says something about
  // the machine and not about the tool, so the test is skipped.
  if (r.out.find("Float: 0.5000000") != std::string::npos) {
    GTEST_SKIP() << "no German locale built in " LOCALE_DIR;
  }
  EXPECT_NE(r.out.find("\nTime-Tag: 30.12.1899 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nFloat: 0,5000000\n"), std::string::npos) << r.out;
}

// One call of the tool that ends by itself, without the program's path in `arguments`.
struct CommandLineCase {
  std::vector<std::string> arguments;
  int status;
  std::string stdoutStart;  // what standard output begins with
  std::string stderrPart;   // what standard error contains
};

// Shows the command line in test listings and failures; these cases have no names of their own.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
  for (const std::string& a : c.arguments) *os << a << ' ';
}

class TraceCommandLineTest : public testing::TestWithParam<CommandLineCase> {};

// Standard output is matched at its start and standard error anywhere, so the rest of the usage
// text can change without touching the cases.
TEST_P(TraceCommandLineTest, ExitsWithStatus) {
  std::vector<std::string> arguments = GetParam().arguments;
  arguments.insert(arguments.begin(), kTrace);
  const RunResult r = RunProgram(arguments, kPlainLocale);
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  EXPECT_EQ(r.out.rfind(GetParam().stdoutStart, 0), 0u) << r.out;
  EXPECT_NE(r.err.find(GetParam().stderrPart), std::string::npos) << r.err;
}

// Wrong usage gives 2, unlike 1 for a file that cannot be read or a port that cannot be bound. The
// file "f" is never created: options are judged before files are opened. Several cases sit just
// past a rule, such as port 70000 above 65535, or a prefix of 40 bits for a 32-bit address. There
// is no name generator, so the tests are numbered by position and a case put in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, TraceCommandLineTest,
    testing::Values(
        CommandLineCase{{"--help"}, 0, "Usage: zeltrak-trace", ""},
        CommandLineCase{{"--version"}, 0, "zeltrak-trace 0.1.0\n", ""},
        CommandLineCase{{"--frobnicate"}, 2, "", "unknown option '--frobnicate'"},
        CommandLineCase{{"--port", "70000"}, 2, "", "Usage:"},
        CommandLineCase{{"--port", "7000x"}, 2, "", "bad port"},
        CommandLineCase{{"--port"}, 2, "", "--port needs a value"},
        CommandLineCase{{"--screen", "1920"}, 2, "", "bad screen size"},
        CommandLineCase{{"--x", "Float 6"}, 2, "", "bad source"},
        CommandLineCase{{"--from", "localhost:9000", "f"}, 2, "", "bad sender"},
        CommandLineCase{{"--from", "10.0.0.5:9000"}, 2, "", "--from needs files"},
        CommandLineCase{{"--port", "9000", "f"}, 2, "", "--port applies while listening"},
        CommandLineCase{{"--bind", "127.1"}, 2, "", "bad address '127.1' for --bind"},
        CommandLineCase{{"--allow", "10.0.0.0/40"}, 2, "", "bad sender '10.0.0.0/40' for --allow"},
        CommandLineCase{{"--allow", "127.0.0.2", "f"}, 2, "", "--allow applies while listening"},
        CommandLineCase{{"--raw=yes"}, 2, "", "--raw takes no value"},
        CommandLineCase{{"--live", "f"}, 2, "", "--live needs --actions"},
        CommandLineCase{{"--actions", "--live", "--screen", "800x600", "f"}, 2, "",
                        "--screen applies without --live"},
        // This build has no desktop of its own to act on; the Windows one is checked under Wine.
        CommandLineCase{{"--actions", "--live", "f"}, 2, "",
                        "--live acts on a Windows desktop; this build has none"}));

// Listening: the tool on a port of the system's choosing, fed over loopback.
class TraceListenTest : public testing::Test {
 protected:
  // Starts the tool and returns once it has announced its port. Port 0 lets the system pick a free
  // one, so tests running side by side do not collide. Waiting also matters for the senders: a UDP
  // datagram sent before the socket is bound would be lost.
  void Start(std::vector<std::string> options) {
    options.insert(options.begin(), {kTrace, "--port", "0"});
    trace_ = std::make_unique<ChildProcess>(options, kPlainLocale);
    // A failed ASSERT leaves only this helper, not the test. Callers therefore wrap Start, OscSend
    // and SendRaw in ASSERT_NO_FATAL_FAILURE, without which they would go on with no port or no
    // datagram.
    ASSERT_TRUE(
        trace_->ReadUntil([](const ChildProcess& c) { return ListeningPort(c.Err()) > 0; }, 5s))
        << trace_->Err();
    port_ = ListeningPort(trace_->Err());
  }

  // `message` is what oscsend takes after host and port: the address, then the type letters, then
  // one text per value. RunProgram returns when oscsend has ended, so messages leave in the order
  // of the calls.
  void OscSend(const std::vector<std::string>& message) {
    std::vector<std::string> argv = {kOscSend, "127.0.0.1", std::to_string(port_)};
    argv.insert(argv.end(), message.begin(), message.end());
    const RunResult r = RunProgram(argv);
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // From and to loopback addresses (any 127.x.y.z works without set-up).
  void SendRaw(const std::string& bytes, std::uint32_t from = INADDR_LOOPBACK,
               std::uint32_t toAddress = INADDR_LOOPBACK) {
    // Sends arbitrary bytes, which need not be OSC, from a chosen source address. Both addresses
    // are given in host byte order and converted here.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(from);
    // Binding sets the sender the tool sees. The port in `local` stays 0, so the system picks one.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port_));
    to.sin_addr.s_addr = htonl(toAddress);
    const ssize_t sent = ::sendto(fd, bytes.data(), bytes.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ::close(fd);
    // Checked after the socket is closed, so a failure here does not leave the descriptor open.
    ASSERT_EQ(sent, static_cast<ssize_t>(bytes.size()));
  }

  // Waits until standard output holds `count` datagrams' header lines and ends a line.
  bool AwaitDatagrams(std::size_t count) {
    // The condition looks at everything printed so far, so `count` is the total since Start and
    // not the number of new datagrams. Refused or dropped datagrams print no header and must not
    // be counted in.
    return trace_->ReadUntil(
        [count](const ChildProcess& c) {
          std::size_t seen = 0;
          for (std::size_t at = 0; (at = c.Out().find("Message, Size:", at)) != std::string::npos;
               ++at) {
            // The step moves one character past the match, so the next search finds the following
            // header.
            ++seen;
          }
          // Asking for a closing newline avoids stopping in the middle of a header.
          return seen >= count && !c.Out().empty() && c.Out().back() == '\n';
        },
        5s);
  }

  // The senders' ports are the system's choice.
  std::string OutWithoutSenderPorts() const {
    std::string text;
    for (std::string line : SplitLines(trace_->Out())) {
      const std::size_t port = line.rfind(" on port ");
      if (line.rfind("Message, Size:", 0) == 0 && port != std::string::npos) {
        // Cut and appended rather than replace(), in which g++ 12 at -O3 sees an overlap
        // that is none (-Wrestrict).
        line.resize(port + 9);
        // " on port " has nine characters, so the cut above keeps it with its closing blank and
        // the asterisk takes the number's place.
        line += '*';
      }
      text += line + "\n";
    }
    return text;
  }

  // Set by Start; the other helpers may be used only after it.
  std::unique_ptr<ChildProcess> trace_;
  // Read from the tool's own announcement; 0 until Start has succeeded.
  int port_ = 0;
};

// The pattern of the listening tests: start, send, wait for the headers, signal, wait for the end,
// then compare. Signalling earlier could end the tool with datagrams still unread.
TEST_F(TraceListenTest, TracesWhatOscSendSends) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  ASSERT_NO_FATAL_FAILURE(OscSend({"/cursor", "ff", "0.25", "0.75"}));
  ASSERT_NO_FATAL_FAILURE(OscSend({"/KEY/DOWN/16+65"}));
  // These bytes are Windows-1252 and not well-formed UTF-8, so the tool decodes them and the
  // expected line holds the same letters in UTF-8.
  ASSERT_NO_FATAL_FAILURE(OscSend({"/n", "is", "-42", "Gr\xFC\xDF"}));
  ASSERT_TRUE(AwaitDatagrams(3)) << trace_->Out();
  trace_->Signal(SIGTERM);
  // A signal is the normal way to stop listening: the tool ends with status 0, here on SIGTERM and
  // in the next test on SIGINT.
  EXPECT_EQ(trace_->Wait(5s), 0);
  EXPECT_EQ(OutWithoutSenderPorts(), Lines({
                                         "Message, Size:  20 from 127.0.0.1 on port *",
                                         "/cursor",
                                         "Adresse /cursor",
                                         "Format-Tag: ,ff",
                                         "Float: 0.2500000",
                                         "Float: 0.7500000",
                                         "Message, Size:  20 from 127.0.0.1 on port *",
                                         "/KEY/DOWN/16+65",
                                         "Adresse /KEY/DOWN/16+65",
                                         "Format-Tag: ,",
                                         "Message, Size:  20 from 127.0.0.1 on port *",
                                         "/n",
                                         "Adresse /n",
                                         "Format-Tag: ,is",
                                         "Integer: -42",
                                         "String: Gr\u00fc\u00df",
                                     }));
}

// A stray datagram must neither stop the tool nor leave a trace in the output. The message sent
// after the two stray ones shows that reception goes on.
TEST_F(TraceListenTest, ActionsAndDroppedDatagrams) {
  ASSERT_NO_FATAL_FAILURE(Start({"--actions"}));
  ASSERT_NO_FATAL_FAILURE(OscSend({"/cursor", "ff", "0.25", "0.75"}));
  // Neither an empty datagram nor one beyond the receive buffer stops reception.
  ASSERT_NO_FATAL_FAILURE(SendRaw(""));
  // One byte more than the 8192-byte receive buffer.
  ASSERT_NO_FATAL_FAILURE(SendRaw(std::string(8193, 'x')));
  ASSERT_NO_FATAL_FAILURE(OscSend({"/key/up/16+65"}));
  // Two headers, not four: the empty and the oversized datagram print none.
  ASSERT_TRUE(AwaitDatagrams(2)) << trace_->Out();
  trace_->Signal(SIGINT);
  EXPECT_EQ(trace_->Wait(5s), 0);
  EXPECT_EQ(OutWithoutSenderPorts(), Lines({
                                         "Message, Size:  20 from 127.0.0.1 on port *",
                                         "/cursor",
                                         "Adresse /cursor",
                                         "Format-Tag: ,ff",
                                         "Float: 0.2500000",
                                         "Float: 0.7500000",
                                         "SetCursorPos(480, 810)",
                                         "Message, Size:  20 from 127.0.0.1 on port *",
                                         "/key/up/16+65",
                                         "Adresse /key/up/16+65",
                                         "Format-Tag: ,",
                                         "keybd_event(16, 42, KEYEVENTF_KEYUP)",
                                         "keybd_event(65, 30, KEYEVENTF_KEYUP)",
                                     }));
}

// A controller's own addresses through a mapping file, the designed /cursor beside them.
TEST_F(TraceListenTest, MappedTrafficPrintsItsCalls) {
  const std::string mappings = UniquePrefix() + "mappings.json";
  // The stream is closed at the end of the statement, so the file is complete before the tool
  // starts and reads it.
  std::ofstream(mappings) << R"({"version": 1, "mappings": [
    {"address": "/3/xy", "action": "cursor", "x": 1, "y": 2},
    {"address": "/2/push1", "action": "button", "button": "left"},
    {"address": "/2/push2", "action": "keys", "keys": "16+65"},
    {"address": "/accxyz", "action": "move", "x": 1, "y": 2, "scale": 10},
    {"address": "/1/fader1", "action": "wheel"},
    {"address": "/*/toggle", "action": "button", "button": "right"}
  ]})";
  ASSERT_NO_FATAL_FAILURE(Start({"--actions", "--mappings", mappings}));
  const std::vector<std::vector<std::string>> messages = {
      {"/3/xy", "ff", "0.25", "0.75"}, {"/2/push1", "f", "1"},   {"/2/push1", "f", "0"},
      {"/2/push2", "f", "1"},          {"/2/push2", "f", "0"},   {"/accxyz", "fff", "0.5", "-0.3", "0.9"},
      {"/1/fader1", "f", "0"},         {"/1/fader1", "f", "1"},  {"/zig123/toggle", "T"},
      {"/cursor", "ff", "0.5", "0.5"}, {"/unmapped", "f", "1"}};
  for (const auto& message : messages) ASSERT_NO_FATAL_FAILURE(OscSend(message));
  // Each message prints a header, also those that cause no call, so all of them are waited for.
  ASSERT_TRUE(AwaitDatagrams(messages.size())) << trace_->Out();
  trace_->Signal(SIGTERM);
  EXPECT_EQ(trace_->Wait(5s), 0);
  // This fixture keeps no list of files as TraceFilesTest does, so the test removes its own.
  std::remove(mappings.c_str());
  std::vector<std::string> actions;
  for (const std::string& line : SplitLines(trace_->Out())) {
    if (IsActionLine(line)) actions.push_back(line);
  }
  EXPECT_EQ(actions, (std::vector<std::string>{
                         "SetCursorPos(480, 810)",
                         "mouse_event(MOUSEEVENTF_LEFTDOWN)",
                         "mouse_event(MOUSEEVENTF_LEFTUP)",
                         "keybd_event(16, 42, 0)",
                         "keybd_event(65, 30, 0)",
                         "keybd_event(65, 30, KEYEVENTF_KEYUP)",
                         "keybd_event(16, 42, KEYEVENTF_KEYUP)",
                         "SetCursorPos(485, 807)",
                         "mouse_event(MOUSEEVENTF_WHEEL, 1200)",
                         "mouse_event(MOUSEEVENTF_RIGHTDOWN)",
                         "SetCursorPos(960, 540)",
                     }));
}

constexpr std::uint32_t kLoopback2 = 0x7F000002;
constexpr std::uint32_t kLoopback3 = 0x7F000003;

// Copies by range, so the zero bytes inside a datagram survive on the way to SendRaw.
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(TraceListenTest, AllowedSendersOnlyEachRefusedOneNamedOnce) {
  ASSERT_NO_FATAL_FAILURE(Start({"--allow", "127.0.0.2", "--allow", "10.0.0.0/8"}));
  ASSERT_NO_FATAL_FAILURE(SendRaw(AsText(kOneFloatCursor)));
  ASSERT_NO_FATAL_FAILURE(SendRaw(AsText(kCursorMessage), kLoopback2));
  ASSERT_NO_FATAL_FAILURE(SendRaw(AsText(kOneFloatCursor)));
  ASSERT_NO_FATAL_FAILURE(SendRaw(AsText(kBlobMessage), kLoopback2));
  ASSERT_TRUE(AwaitDatagrams(2)) << trace_->Out();
  trace_->Signal(SIGTERM);
  EXPECT_EQ(trace_->Wait(5s), 0);
  const std::vector<std::string> lines = SplitLines(trace_->Out());
  std::vector<std::string> headers;
  for (const std::string& line : lines) {
    // Cuts off the sender's port, which differs from run to run.
    if (line.rfind("Message", 0) == 0) headers.push_back(line.substr(0, line.rfind(" on port")));
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"Message, Size:  20 from 127.0.0.2",
                                               "Message, Size:  16 from 127.0.0.2"}));
  // Counts whole lines: two datagrams were refused, but their sender may be named just once.
  std::size_t notes = 0;
  for (const std::string& line : SplitLines(trace_->Err())) {
    if (line == "zeltrak-trace: refused datagrams from 127.0.0.1 (not in --allow)") ++notes;
  }
  EXPECT_EQ(notes, 1u) << trace_->Err();
}

TEST_F(TraceListenTest, BoundAddressOnly) {
  ASSERT_NO_FATAL_FAILURE(Start({"--bind", "127.0.0.1"}));
  ASSERT_NO_FATAL_FAILURE(SendRaw(AsText(kBlobMessage), INADDR_LOOPBACK, kLoopback3));
  ASSERT_NO_FATAL_FAILURE(SendRaw(AsText(kOneFloatCursor)));
  ASSERT_TRUE(AwaitDatagrams(1)) << trace_->Out();
  trace_->Signal(SIGTERM);
  EXPECT_EQ(trace_->Wait(5s), 0);
  // Datagrams keep their order, so one to 127.0.0.3 would stand first.
  EXPECT_EQ(OutWithoutSenderPorts(),
            Lines({"Message, Size:  16 from 127.0.0.1 on port *", "/CURSOR", "Adresse /CURSOR",
                   "Format-Tag: ,f", "Float: 0.5000000"}));
}

// The largest datagram that still fits. Together with the 8193 bytes dropped in
// ActionsAndDroppedDatagrams it fixes the limit from both sides.
TEST_F(TraceListenTest, FullSizeDatagramIsWalked) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  // Exactly the receive buffer: an address field of 8188 bytes and a lone comma.
  // Built by appending: g++ 12 at -O3 sees an overlap that is none in "/" + std::string(...)
  // (-Wrestrict).
  std::string datagram = "/";
  // The slash, 8186 letters and the closing zero make 8188 bytes, a multiple of four as OSC
  // requires, so no further padding is needed before the type tag.
  datagram.append(8186, 'a');
  datagram.push_back('\0');
  // The length must be given: without it the append would stop at the first zero byte and add the
  // comma alone.
  datagram.append(",\0\0\0", 4);
  ASSERT_EQ(datagram.size(), 8192u);
  ASSERT_NO_FATAL_FAILURE(SendRaw(datagram));
  ASSERT_TRUE(AwaitDatagrams(1)) << trace_->Out();
  EXPECT_EQ(trace_->Out().rfind("Message, Size: 8192 from 127.0.0.1", 0), 0u);
  trace_->Signal(SIGTERM);
  EXPECT_EQ(trace_->Wait(5s), 0);
}

// The socket's receive queue, as `ss` reports it (the kernel doubles what was granted), or -1.
long ReceiveQueueBytes(int port) {
  // The filter picks the socket by its local port. -a is needed because a UDP socket that only
  // receives has no peer, and -m adds the memory figures.
  const RunResult r = RunProgram({"/usr/bin/ss", "-Huamn", "sport = :" + std::to_string(port)});
  const std::size_t at = r.out.find(",rb");
  if (r.status != 0 || at == std::string::npos) return -1;
  // Skips the three characters ",rb"; stol then reads digits up to the next comma.
  return std::stol(r.out.substr(at + 3));
}

// Checks the size the kernel actually set, not just that the tool runs.
TEST_F(TraceListenTest, AsksForTheWindowProgramsReceiveQueue) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  constexpr long kAsked = 4 * 1024 * 1024;
  // Privileged processes get it whole; others get at most the system's limit.
  long granted = kAsked;
  // An ordinary user with a limit of 212992 is granted that much, and ss shows 425984. For root
  // the full 4194304 apply, shown as 8388608. If the limit cannot be read, the full size is
  // expected.
  if (::geteuid() != 0) {
    std::ifstream limit("/proc/sys/net/core/rmem_max");
    long most = 0;
    if (limit >> most) granted = std::min(kAsked, most);
  }
  EXPECT_EQ(ReceiveQueueBytes(port_), 2 * granted);
  trace_->Signal(SIGTERM);
  EXPECT_EQ(trace_->Wait(5s), 0);
}

// Occupies a port first and then asks the tool for the same one. The tool must give up with status
// 1 and name the port, not wait or pick another.
TEST(TracePortTest, PortInUseExitsWithOne) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  // Holding the port on all addresses makes it taken whichever address the tool binds.
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
  // getsockname reads this as the room available. The call is needed because the port was left at
  // 0, and only the system knows which one it chose.
  socklen_t length = sizeof local;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  const std::string port = std::to_string(ntohs(local.sin_port));

  // The socket stays open until the tool has ended; closed earlier, the port would be free and the
  // tool would start listening.
  const RunResult r = RunProgram({kTrace, "--port", port}, kPlainLocale);
  ::close(fd);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot bind UDP port " + port), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zeltrak::tools
