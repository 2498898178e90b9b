#include "ui/Unit2.h"

#include <QPlainTextEdit>
#include <utility>

#include "ui/ReferenceMemo.h"

namespace zeltrak::ui {
namespace {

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
