#include "ui/Unit1.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <utility>

#include "ui/ReferenceMemo.h"

namespace zeltrak::ui {
namespace {

struct KeyName {
  const char* name;
  int code;
};

std::string Entry(const KeyName& key) {
  return std::string("  ") + key.name + " = " + std::to_string(key.code) + ";";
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

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Special Keycodes"));
  setAttribute(Qt::WA_QuitOnClose, false);
  Memo1 = MakeReferenceMemo(*this, SpecialKeycodeLines());
  setFixedSize(253, 374);
  Memo1->setGeometry(0, 0, 253, 374);
}

void TForm1::ShowReference() {
  if (!shownBefore_) {
    shownBefore_ = true;
    show();
    // Centre by the outer size, which includes the frame once the window is shown.
    const QRect desktop = QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->virtualGeometry()
                              : QRect();
    const QSize outer = frameGeometry().size();
    move(CentredOffset(desktop.width(), outer.width()),
         CentredOffset(desktop.height(), outer.height()));
  } else {
    show();
  }
  raise();
  activateWindow();
}

}  // namespace zeltrak::ui
