#include "ui/Unit2.h"

#include <QPlainTextEdit>

#include "ui/ReferenceMemo.h"

namespace zeltrak::ui {
namespace {

struct CodeName {
  int code;
  const char* description;
};

// The characters that get a description after their glyph; letters and digits get none.
constexpr CodeName kDescriptions[] = {
    {32, "Space"},
    {33, "exclamation mark"},
    {34, "double quote"},
    {35, "number sign"},
    {36, "dollar sign"},
    {37, "percent"},
    {38, "ampersand"},
    {39, "single quote"},
    {40, "left/opening parenthesis"},
    {41, "right/closing parenthesis"},
    {42, "asterisk"},
    {43, "plus"},
    {44, "comma"},
    {45, "minus or dash"},
    {46, "dot"},
    {47, "forward slash"},
    {58, "colon"},
    {59, "semi-colon"},
    {60, "less than"},
    {61, "equal sign"},
    {62, "greater than"},
    {63, "question mark"},
    {64, "AT symbol"},
    {91, "left/opening bracket"},
    {92, "back slash"},
    {93, "right/closing bracket"},
    {94, "caret/cirumflex"},
    {95, "underscore"},
    {123, "left/opening brace"},
    {124, "vertical bar"},
    {125, "right/closing brace"},
    {126, "tilde"},
    {127, "delete"},
};

const char* Description(int code) {
  for (const CodeName& entry : kDescriptions) {
    if (entry.code == code) return entry.description;
  }
  return nullptr;
}

}  // namespace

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
    if (const char* description = Description(code)) {
      line += " (";
      line += description;
      line += ")";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("ASCII-Codes"));
  setAttribute(Qt::WA_QuitOnClose, false);
  Memo1 = MakeReferenceMemo(*this, AsciiCodeLines());
  // Client area as designed; the frame brings the outer size to 225 x 411.
  resize(217, 377);
  move(361, 348);
}

void TForm2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Memo1->setGeometry(rect());
}

void TForm2::ShowReference() {
  // A minimised window is visible too: it is only raised, and stays minimised.
  if (!isVisible()) show();
  raise();
  activateWindow();
}

}  // namespace zeltrak::ui
