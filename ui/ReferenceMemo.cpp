#include "ui/ReferenceMemo.h"

#include <QFont>
#include <QPalette>
#include <QPlainTextEdit>
#include <QWidget>

#include "ui/Fonts.h"

namespace zeltrak::ui {

QPlainTextEdit* MakeReferenceMemo(QWidget& window, const std::vector<std::string>& lines) {
  ApplyWindowFont(window);
  auto* memo = new QPlainTextEdit(&window);
  memo->setObjectName(QStringLiteral("Memo1"));
  QString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) text += QLatin1Char('\n');
    text += QString::fromLatin1(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
  }
  memo->setPlainText(text);
  memo->setReadOnly(true);
  // Caret moves and selection stay possible, so the user can copy a code.
  memo->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return memo;
}

void ApplyWindowFont(QWidget& widget) { widget.setFont(WindowFont()); }

}  // namespace zeltrak::ui
