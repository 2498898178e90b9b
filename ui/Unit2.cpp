#include "ui/Unit2.h"

#include <QPlainTextEdit>

#include "ui/ReferenceMemo.h"

namespace zeltrak::ui {
namespace {

const char* Description(int code) {
  switch (code) {
    case 32:
      return "Space";
    case 33:
      return "exclamation mark";
    case 34:
      return "double quote";
    case 35:
      return "number sign";
    case 36:
      return "dollar sign";
    case 37:
      return "percent";
    case 38:
      return "ampersand";
    case 39:
      return "single quote";
    case 40:
      return "left/opening parenthesis";
    case 41:
      return "right/closing parenthesis";
    case 42:
      return "asterisk";
    case 43:
      return "plus";
    case 44:
      return "comma";
    case 45:
      return "minus or dash";
    case 46:
      return "dot";
    case 47:
      return "forward slash";
    case 58:
      return "colon";
    case 59:
      return "semi-colon";
    case 60:
      return "less than";
    case 61:
      return "equal sign";
    case 62:
      return "greater than";
    case 63:
      return "question mark";
    case 64:
      return "AT symbol";
    case 91:
      return "left/opening bracket";
    case 92:
      return "back slash";
    case 93:
      return "right/closing bracket";
    case 94:
      return "caret/cirumflex";
    case 95:
      return "underscore";
    case 123:
      return "left/opening brace";
    case 124:
      return "vertical bar";
    case 125:
      return "right/closing brace";
    case 126:
      return "tilde";
    case 127:
      return "delete";
    default:
      return nullptr;
  }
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
