#pragma once
// The Special Keycodes window: the Windows virtual-key codes by name, for writing key commands.

#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace zeltrak::ui {

// The window's 106 lines.
std::vector<std::string> SpecialKeycodeLines();

// Where a window of the given outer size stands when centred on the desktop: truncated
// halves, never negative.
int CentredOffset(int desktopExtent, int windowExtent);

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Shows the window, or brings the shown one to the top; centred only at its first show.
  void ShowReference();

  QPlainTextEdit* Memo1;

 private:
  bool shownBefore_ = false;
};

}  // namespace zeltrak::ui
