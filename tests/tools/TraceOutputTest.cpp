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
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

std::string Written(const EscapeCase& c) {
  LineBuffer buffer(c.raw, c.terminal);
  buffer.WriteLine(c.line);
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
        EscapeCase{"RawPipe", "\x1B[2J\xE4", true, false, "\x1B[2J\xE4\n"}),
    [](const testing::TestParamInfo<EscapeCase>& test) { return test.param.name; });

}  // namespace
}  // namespace zeltrak::tools
