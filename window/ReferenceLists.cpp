#include "window/ReferenceLists.h"

#include <iterator>
#include <utility>

namespace zeltrak::window {
namespace {

struct KeyName {
  const char* name;
  int code;
};

std::string Entry(const KeyName& key) {
  return std::string("  ") + key.name + " = " + std::to_string(key.code) + ";";
}

// The characters that get a description after their glyph; letters and digits get none.
constexpr std::pair<char, const char*> kDescriptions[] = {
    {' ', "Space"},
    {'!', "exclamation mark"},
    {'"', "double quote"},
    {'#', "number sign"},
    {'$', "dollar sign"},
    {'%', "percent"},
    {'&', "ampersand"},
    {'\'', "single quote"},
    {'(', "left/opening parenthesis"},
    {')', "right/closing parenthesis"},
    {'*', "asterisk"},
    {'+', "plus"},
    {',', "comma"},
    {'-', "minus or dash"},
    {'.', "dot"},
    {'/', "forward slash"},
    {':', "colon"},
    {';', "semi-colon"},
    {'<', "less than"},
    {'=', "equal sign"},
    {'>', "greater than"},
    {'?', "question mark"},
    {'@', "AT symbol"},
    {'[', "left/opening bracket"},
    {'\\', "back slash"},
    {']', "right/closing bracket"},
    {'^', "caret/cirumflex"},
    {'_', "underscore"},
    {'{', "left/opening brace"},
    {'|', "vertical bar"},
    {'}', "right/closing brace"},
    {'~', "tilde"},
    {'\x7F', "delete"},
};

const char* Description(char character) {
  for (const auto& [described, description] : kDescriptions) {
    if (described == character) return description;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> SpecialKeycodeLines() {
  static const KeyName kBeforeDigits[] = {
      {"VK_BACK", 8},      {"VK_TAB", 9},         {"VK_CLEAR", 12},  {"VK_RETURN", 13},
      {"VK_SHIFT", 16},    {"VK_CONTROL", 17},    {"VK_MENU", 18},   {"VK_PAUSE", 19},
      {"VK_CAPITAL", 20},  {"VK_KANA", 21},       {"VK_HANGUL", 21}, {"VK_JUNJA", 23},
      {"VK_FINAL", 24},    {"VK_HANJA", 25},      {"VK_KANJI", 25},  {"VK_ESCAPE", 27},
      {"VK_CONVERT", 28},  {"VK_NONCONVERT", 29}, {"VK_ACCEPT", 30}, {"VK_MODECHANGE", 31},
      {"VK_SPACE", 32},    {"VK_PRIOR", 33},      {"VK_NEXT", 34},   {"VK_END", 35},
      {"VK_HOME", 36},     {"VK_LEFT", 37},       {"VK_UP", 38},     {"VK_RIGHT", 39},
      {"VK_DOWN", 40},     {"VK_SELECT", 41},     {"VK_PRINT", 42},  {"VK_EXECUTE", 43},
      {"VK_SNAPSHOT", 44}, {"VK_INSERT", 45},     {"VK_DELETE", 46}, {"VK_HELP", 47},
  };
  static const KeyName kAfterLetters[] = {
      {"VK_LWIN", 91},      {"VK_RWIN", 92},     {"VK_APPS", 93},
      {"VK_MULTIPLY", 106}, {"VK_ADD", 107},     {"VK_SEPARATOR", 108},
      {"VK_SUBTRACT", 109}, {"VK_DECIMAL", 110}, {"VK_DIVIDE", 111},
  };
  static const KeyName kTail[] = {
      {"VK_NUMLOCK", 144},    {"VK_SCROLL", 145},    {"VK_LSHIFT", 160}, {"VK_RSHIFT", 161},
      {"VK_LCONTROL", 162},   {"VK_RCONTROL", 163},  {"VK_LMENU", 164},  {"VK_RMENU", 165},
      {"VK_PROCESSKEY", 229}, {"VK_ATTN", 246},      {"VK_CRSEL", 247},  {"VK_EXSEL", 248},
      {"VK_EREOF", 249},      {"VK_PLAY", 250},      {"VK_ZOOM", 251},   {"VK_NONAME", 252},
      {"VK_PA1", 253},        {"VK_OEM_CLEAR", 254},
  };

  std::vector<std::string> lines;
  lines.reserve(106);
  lines.push_back(" VK_LBUTTON = 1;  ");
  lines.push_back(Entry({"VK_RBUTTON", 2}));
  lines.push_back(Entry({"VK_CANCEL", 3}));
  lines.push_back("{ NOT contiguous with L & RBUTTON }");
  lines.push_back("  VK_MBUTTON = 4;  ");
  for (const KeyName& key : kBeforeDigits) lines.push_back(Entry(key));
  lines.push_back("{ VK_0 thru VK_9 are the same as ASCII '0' thru '9' ");
  lines.push_back("(48 - 57) }");
  lines.push_back("{ VK_A thru VK_Z are the same as ASCII 'A' thru 'Z' ");
  lines.push_back("(65 - 90) }");
  // The three window keys come first, then the numeric pad from 96.
  for (std::size_t i = 0; i < 3; ++i) lines.push_back(Entry(kAfterLetters[i]));
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string name = "VK_NUMPAD" + std::to_string(digit);
    lines.push_back(Entry({name.c_str(), 96 + digit}));
  }
  for (std::size_t i = 3; i < std::size(kAfterLetters); ++i) {
    lines.push_back(Entry(kAfterLetters[i]));
  }
  for (int f = 1; f <= 24; ++f) {
    const std::string name = "VK_F" + std::to_string(f);
    lines.push_back(Entry({name.c_str(), 111 + f}));
  }
  for (const KeyName& key : kTail) lines.push_back(Entry(key));
  return lines;
}

int CentredOffset(int desktopExtent, int windowExtent) {
  const int offset = (desktopExtent - windowExtent) / 2;  // C++ division truncates toward 0
  return offset < 0 ? 0 : offset;
}

std::vector<std::string> AsciiCodeLines() {
  std::vector<std::string> lines;
  lines.reserve(96);
  for (int code = 32; code <= 127; ++code) {
    std::string glyph = code == 32    ? "SP"
                        : code == 127 ? "DEL"
                                      : std::string(1, static_cast<char>(code));
    // "%03d%4s": three digits, then the character right-aligned in four places.
    std::string line = std::to_string(code);
    line.insert(0, 3 - line.size(), '0');
    line.append(4 - glyph.size(), ' ');
    line += glyph;
    if (const char* description = Description(static_cast<char>(code))) {
      line += " (";
      line += description;
      line += ")";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> ReferenceLines(Reference which) {
  return which == Reference::kKeycodes ? SpecialKeycodeLines() : AsciiCodeLines();
}

}  // namespace zeltrak::window
