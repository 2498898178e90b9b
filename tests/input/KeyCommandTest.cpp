/*
 * Hands upper-cased addresses to ApplyKeyCommand and compares the complete, ordered list of
 * desktop calls with the expected texts. Each code in the address must give a scan-code look-up
 * followed directly by its key event, so both appear in the expectations. The suites follow the
 * address from left to right: the prefix, the list of codes, then the way a single code is read as
 * a number. A last test swaps in a desktop with a wide scan code to check what is cut off before
 * sending.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/KeyCommand.h"
#include "input/recording/RecordingDesktop.h"

namespace zeltrak::input {
namespace {

struct Case {
  std::string name;
  std::string address;  // as the walker hands it over: already upper-cased
  // Every call, in order: each scan-code look-up, then its key event.
  std::vector<std::string> expected;
};

class KeyCommandTest : public testing::TestWithParam<Case> {};

// Takes Calls() and not Actions(), because the look-ups are not actions and their place between
// the key events is part of what is checked.
std::vector<std::string> CallTexts(const RecordingDesktop& desktop) {
  std::vector<std::string> texts;
  for (const DesktopCall& call : desktop.Calls()) texts.push_back(call.ToString());
  return texts;
}

TEST_P(KeyCommandTest, MakesTheseDesktopCalls) {
  RecordingDesktop desktop;
  ApplyKeyCommand(GetParam().address, desktop);
  EXPECT_EQ(CallTexts(desktop), GetParam().expected);
}

// The parameter is wider than 32 bits so that -1, masked to 4294967295, prints as the unsigned
// number the look-up receives.
std::string Map(long long code) {
  return "MapVirtualKeyA(" + std::to_string(code) + ", MAPVK_VK_TO_VSC)";
}

const std::vector<std::string> kPress65 = {Map(65), "keybd_event(65, 30, 0)"};
const std::vector<std::string> kRelease65 = {Map(65), "keybd_event(65, 30, KEYEVENTF_KEYUP)"};

std::string CaseName(const testing::TestParamInfo<Case>& test) { return test.param.name; }

// In "/KEY/DOWN65" the 6 is the skipped character, which leaves code 5. "/KEY/UPPER" matches the
// "/KEY/UP" prefix, skips the second P and reads "ER", which is no number and so gives code 0;
// that code is still sent. Only an address with nothing after the skipped character makes no
// calls.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, KeyCommandTest,
    testing::Values(
        Case{"SlashDown", "/KEY/DOWN/65", kPress65}, Case{"SlashUp", "/KEY/UP/65", kRelease65},
        Case{"BareDown", "KEY/DOWN/65", kPress65}, Case{"BareUp", "KEY/UP/65", kRelease65},
        // The character after the prefix is skipped whatever it is.
        Case{"SkipsX", "/KEY/DOWNX65", kPress65},
        Case{"SkipsDigit", "/KEY/DOWN65", {Map(5), "keybd_event(5, 0, 0)"}},
        Case{"UpperIsUp", "/KEY/UPPER", {Map(0), "keybd_event(0, 0, KEYEVENTF_KEYUP)"}},
        Case{"NoCodeList", "/KEY/DOWN/", {}}, Case{"PrefixOnly", "/KEY/DOWN", {}},
        Case{"BarePrefixOnly", "KEY/UP", {}}, Case{"Shorter", "/KEY/DOW", {}},
        Case{"OtherWord", "/KEYS/DOWN/65", {}}, Case{"NotUpperCased", "/key/down/65", {}},
        Case{"CursorCommand", "/CURSOR/LEFT/DOWN", {}}),
    CaseName);

// The list is cut to eight characters before it is split at the plus signs, blanks included: " 16
// + 65 + 66" becomes " 16 + 65", and in "16+17+656" the last code becomes 65. Pieces are trimmed
// of blanks and control characters before conversion, which itself would stop at a tab. A piece
// that is then empty is passed over without ending the list, unlike a piece of bad text, which
// sends a code.
INSTANTIATE_TEST_SUITE_P(
    CodeLists, KeyCommandTest,
    testing::Values(Case{"TwoPresses",
                         "/KEY/DOWN/16+65",
                         {Map(16), "keybd_event(16, 42, 0)", Map(65), "keybd_event(65, 30, 0)"}},
                    // Releases go in the order written, not reversed.
                    Case{"TwoReleasesInOrder",
                         "/KEY/UP/16+65",
                         {Map(16), "keybd_event(16, 42, KEYEVENTF_KEYUP)", Map(65),
                          "keybd_event(65, 30, KEYEVENTF_KEYUP)"}},
                    Case{"OnlyEightCharacters",
                         "/KEY/DOWN/16+17+65+66",
                         {Map(16), "keybd_event(16, 42, 0)", Map(17), "keybd_event(17, 29, 0)",
                          Map(65), "keybd_event(65, 30, 0)"}},
                    Case{"NinthCharacterIgnored",
                         "/KEY/DOWN/16+17+656",
                         {Map(16), "keybd_event(16, 42, 0)", Map(17), "keybd_event(17, 29, 0)",
                          Map(65), "keybd_event(65, 30, 0)"}},
                    Case{"EightCharactersCountBlanks",
                         "KEY/DOWN/ 16 + 65 + 66",
                         {Map(16), "keybd_event(16, 42, 0)", Map(65), "keybd_event(65, 30, 0)"}},
                    Case{"LonePlus", "/KEY/DOWN/+", {}},
                    Case{"TrailingPlus", "/KEY/DOWN/65+", kPress65},
                    Case{"LeadingPlus", "/KEY/DOWN/+65", kPress65},
                    Case{"LeadingBlank", "/KEY/DOWN/ 65", kPress65},
                    Case{"ControlBytesTrimmed", "/KEY/DOWN/\t65\x01\x1f", kPress65},
                    Case{"BlanksOnly", "/KEY/DOWN/   +  ", {}},
                    Case{"EmptyPieceBetween",
                         "/KEY/DOWN/65++66",
                         {Map(65), "keybd_event(65, 30, 0)", Map(66), "keybd_event(66, 48, 0)"}},
                    Case{"Repeated",
                         "/KEY/UP/9+9",
                         {Map(9), "keybd_event(9, 15, KEYEVENTF_KEYUP)", Map(9),
                          "keybd_event(9, 15, KEYEVENTF_KEYUP)"}}),
    CaseName);

// A failed conversion does not suppress the key. "-6A" gives 6 and not -6, because the conversion
// stops at the A with the sign not yet applied; "-$41" gives 0, as no sign may stand before a
// hexadecimal prefix. For 321 = 256 + 65 the look-up gets 321 and finds scan code 0, while the
// event carries 65.
INSTANTIATE_TEST_SUITE_P(
    Numbers, KeyCommandTest,
    testing::Values(
        Case{"Dollar", "/KEY/DOWN/$41", kPress65}, Case{"ZeroX", "/KEY/DOWN/0X41", kPress65},
        Case{"XPrefix", "/KEY/DOWN/X41", kPress65},
        // Not a clean number: the value built so far counts.
        Case{"DigitThenLetter", "/KEY/DOWN/6A", {Map(6), "keybd_event(6, 0, 0)"}},
        Case{"LetterOnly", "/KEY/DOWN/A", {Map(0), "keybd_event(0, 0, 0)"}},
        Case{"InnerBlank", "/KEY/DOWN/6 5", {Map(6), "keybd_event(6, 0, 0)"}},
        Case{"MinusDollar", "/KEY/DOWN/-$41", {Map(0), "keybd_event(0, 0, 0)"}},
        Case{"MinusLetter", "/KEY/DOWN/-6A", {Map(6), "keybd_event(6, 0, 0)"}},
        Case{"LoneMinus", "/KEY/DOWN/-", {Map(0), "keybd_event(0, 0, 0)"}},
        // The look-up gets the whole number; the event its low 8 bits.
        Case{"Above255", "/KEY/DOWN/321", {Map(321), "keybd_event(65, 0, 0)"}},
        Case{"MinusOne", "/KEY/DOWN/-1", {Map(-1 & 0xFFFFFFFFLL), "keybd_event(255, 0, 0)"}},
        Case{"HexAbove255", "/KEY/UP/$141", {Map(0x141), "keybd_event(65, 0, KEYEVENTF_KEYUP)"}}),
    CaseName);

// Scan codes whose table value has more than 8 bits would need a backend that answers them.
class WideScanCodeDesktop : public RecordingDesktop {
 public:
  // The base call keeps the look-up in the record; its own answer is replaced by one that does not
  // fit in 8 bits.
  std::uint32_t MapVirtualKeyToScanCode(std::uint32_t code) override {
    RecordingDesktop::MapVirtualKeyToScanCode(code);
    return 0xE01D;
  }
};

// 0xE01D has the low byte 0x1D, which is 29. The size is asserted first because the next line
// indexes the list and would read past its end if no key event had been made.
TEST(KeyCommandScanCodeTest, SendsLowEightBitsOfTheScanCode) {
  WideScanCodeDesktop desktop;
  ApplyKeyCommand("/KEY/DOWN/163", desktop);
  ASSERT_EQ(desktop.Actions().size(), 1u);
  EXPECT_EQ(desktop.Actions()[0].ToString(), "keybd_event(163, 29, 0)");
}

}  // namespace
}  // namespace zeltrak::input
