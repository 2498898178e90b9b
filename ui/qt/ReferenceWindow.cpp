#include "ui/qt/ReferenceWindow.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <string>
#include <vector>

#include "ui/qt/Fonts.h"
#include "window/ReferenceLists.h"

namespace zeltrak::ui::qt {

ReferenceWindow::ReferenceWindow(window::Reference which, Qt::WindowFlags flags, QWidget* parent)
    : QWidget(parent, flags), which_(which) {
  const window::ReferenceDesign& design = window::DesignOf(which);
  setWindowTitle(
      QString::fromLatin1(design.title.data(), static_cast<qsizetype>(design.title.size())));
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(FontFor(window::Font::kWindow));

  text_ = new QPlainTextEdit(this);
  const std::vector<std::string> lines = window::ReferenceLines(which);
  QString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) text += QLatin1Char('\n');
    text += QString::fromLatin1(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
  }
  text_->setPlainText(text);
  text_->setReadOnly(true);
  // Caret moves and selection stay possible, so the user can copy a code.
  text_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Both lists are longer than their window: the scroll bar shows there is more, and reaches it.
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  if (design.toolWindow) {
    setFixedSize(design.clientWidth, design.clientHeight);
  } else {
    // Client area as designed; the frame brings the outer size to 225 x 411.
    resize(design.clientWidth, design.clientHeight);
  }
  text_->setGeometry(rect());
  if (!design.centred) move(design.left, design.top);
}

void ReferenceWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  text_->setGeometry(rect());
}

void ReferenceWindow::ShowReference(bool firstShow) {
  // A minimised window is visible too: it is only raised, and stays minimised.
  if (!isVisible()) show();
  if (firstShow && window::DesignOf(which_).centred) {
    // Centre by the outer size, which includes the frame once the window is shown.
    const QRect desktop = QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->virtualGeometry()
                              : QRect();
    const QSize outer = frameGeometry().size();
    move(window::CentredOffset(desktop.width(), outer.width()),
         window::CentredOffset(desktop.height(), outer.height()));
  }
  raise();
  activateWindow();
}

KeycodesWindow::KeycodesWindow(QWidget* parent)
    : ReferenceWindow(window::Reference::kKeycodes, Qt::Tool | Qt::WindowCloseButtonHint, parent) {}

AsciiWindow::AsciiWindow(QWidget* parent)
    : ReferenceWindow(window::Reference::kAscii, Qt::Window, parent) {}

}  // namespace zeltrak::ui::qt
