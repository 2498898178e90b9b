// What a trace line becomes on standard output: decoded or raw, and on a terminal with the
// control characters from the wire shown as escapes.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "tools/TraceOutput.h"

namespace zeltrak::tools {
namespace {

struct EscapeCase {
  const char* name;
  std::string line;  // Windows-1252 bytes as the walker writes them
  bool raw;
  bool terminal;
  std::string shown;  // what standard output gets, line end included
  bool textLine = false;  // a line carrying a string from the wire (WriteTextLine)
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

std::string Written(const EscapeCase& c) {
  LineBuffer buffer(c.raw, c.terminal);
  if (c.textLine) {
    buffer.WriteTextLine(c.line);
  } else {
    buffer.WriteLine(c.line);
  }
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* stream = ::open_memstream(&data, &size);
  EXPECT_TRUE(buffer.FlushTo(stream));
  std::fclose(stream);
  std::string text(data, size);
  std::free(data);
  return text;
}

class LineEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(LineEscapeTest, WritesTheLine) { EXPECT_EQ(Written(GetParam()), GetParam().shown); }

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEscapeTest,
    testing::Values(
        // A terminal: a title change, a colour and a line split stay on one visible line.
        EscapeCase{"Retitle", "String: \x1B]0;owned\x07", false, true,
                   "String: \\x1B]0;owned\\x07\n"},
        EscapeCase{"SplitLine", "a\rb\nc", false, true, "a\\x0Db\\x0Ac\n"},
        EscapeCase{"TabNulDel", "\t\0\x7F"s, false, true, "\\x09\\x00\\x7F\n"},
        // The five unassigned bytes decode to C1 controls; the code page's printable ones
        // (0x9B is a quotation mark, not CSI) and letters stay as they are.
        EscapeCase{"C1", "\x81\x8D\x8F\x90\x9D", false, true, "\\x81\\x8D\\x8F\\x90\\x9D\n"},
        EscapeCase{"Printable", "\x9B\xE4~ ", false, true, "\xE2\x80\xBA\xC3\xA4~ \n"},
        EscapeCase{"RawTerminal", "\x1B[31m\xE4\x9D", true, true, "\\x1B[31m\xE4\\x9D\n"},
        // A file or a pipe: the bytes as before, decoded or raw.
        EscapeCase{"Pipe", "\x1B]0;t\x07\r\x9D", false, false, "\x1B]0;t\x07\r\xC2\x9D\n"},
        EscapeCase{"RawPipe", "\x1B[2J\xE4", true, false, "\x1B[2J\xE4\n"},
        // Strings from the wire as the window shows them: well-formed UTF-8 as it is, other
        // bytes as Windows-1252; raw, the bytes that came.
        EscapeCase{"Utf8Pipe", "String: Gr\xC3\xBC\xC3\x9F" "e, \xE2\x82\xAC!", false, false,
                   "String: Gr\xC3\xBC\xC3\x9F" "e, \xE2\x82\xAC!\n", true},
        EscapeCase{"Utf8Terminal", "String: \xE4\xB8\x80\xCE\xB1", false, true,
                   "String: \xE4\xB8\x80\xCE\xB1\n", true},
        EscapeCase{"CodePageText", "String: Gr\xFC\xDF" "e \x80", false, false,
                   "String: Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\n", true},
        EscapeCase{"RawUtf8", "String: \xC3\xBC", true, false, "String: \xC3\xBC\n", true},
        // In UTF-8 the C1 controls are two bytes (U+009B, CSI: C2 9B); a no-break space
        // (C2 A0) is none.
        EscapeCase{"Utf8ControlsOnTerminal", "String: \xC3\xBC\x1B[2J\xC2\x9B\xC2\xA0\r", false,
                   true, "String: \xC3\xBC\\x1B[2J\\xC2\\x9B\xC2\xA0\\x0D\n", true},
        EscapeCase{"Utf8ControlsToPipe", "String: \x1B\xC2\x9B", false, false,
                   "String: \x1B\xC2\x9B\n", true}),
    [](const testing::TestParamInfo<EscapeCase>& test) { return test.param.name; });

}  // namespace
}  // namespace zeltrak::tools
