#pragma once
// The two reference windows: fixed, read-only texts to write key commands with. Each is shown
// by its button in the main window and hides when closed, keeping its place.

#include <QWidget>

#include "window/Layout.h"

class QPlainTextEdit;

namespace zeltrak::ui::qt {

struct ReferenceWindowAccess;

class ReferenceWindow : public QWidget {
  Q_OBJECT

 public:
  // Shows the window, or brings the shown one to the top; a minimised one stays minimised.
  // At its first show it is placed as designed.
  void ShowReference(bool firstShow);

 protected:
  ReferenceWindow(window::Reference which, Qt::WindowFlags flags, QWidget* parent);
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend struct ReferenceWindowAccess;
  const window::Reference which_;
  QPlainTextEdit* text_;
};

// "Special Keycodes": the Windows virtual-key codes by name; a tool window of fixed size,
// centred on the desktop at its first show.
class KeycodesWindow : public ReferenceWindow {
  Q_OBJECT

 public:
  explicit KeycodesWindow(QWidget* parent = nullptr);
};

// "ASCII-Codes": the printable codes 32 to 127 with their characters; sizeable.
class AsciiWindow : public ReferenceWindow {
  Q_OBJECT

 public:
  explicit AsciiWindow(QWidget* parent = nullptr);
};

}  // namespace zeltrak::ui::qt
