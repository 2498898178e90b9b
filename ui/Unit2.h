#pragma once
// The ASCII-Codes window: the printable codes 32 to 127 with their characters.

#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace zeltrak::ui {

// The window's 96 lines.
std::vector<std::string> AsciiCodeLines();

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);

  // Shows the window, or brings the shown one to the top; a minimised one stays minimised.
  void ShowReference();

  QPlainTextEdit* Memo1;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace zeltrak::ui
