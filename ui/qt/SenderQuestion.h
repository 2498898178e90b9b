#pragma once
// The question about a sender that wants to steer this desktop, inside the main window over the
// lower part of the log. Nothing of it takes the keyboard focus and neither button is a
// default one, so Enter or Space typed elsewhere never answers it; a screen reader finds its
// text and its two buttons.

#include <QFrame>
#include <functional>
#include <string>

#include "window/SenderConsent.h"

class QLabel;
class QPushButton;

namespace zeltrak::ui::qt {

class SenderQuestion final : public QFrame {
  Q_OBJECT

 public:
  SenderQuestion(QWidget* parent, std::function<void(window::SenderDecision)> answered);

  // Empty `question` hides it.
  void Show(const std::string& question, const std::string& more);
  // Docks it to the bottom of a parent `width` x `height`.
  void Dock(int width, int height);

 private:
  QLabel* question_;
  QLabel* more_;
  QPushButton* allow_;
  QPushButton* deny_;
};

}  // namespace zeltrak::ui::qt
