#pragma once
// The Senders window: the senders the user allowed or denied, with when each was last seen;
// the chosen one can be allowed, denied or removed (asked about again when it next sends).
// A view of the window model's list, read again whenever the model says it changed.

#include <QWidget>

namespace zeltrak::window {
class WindowModel;
}

class QPushButton;
class QTableWidget;

namespace zeltrak::ui::qt {

class SendersWindow final : public QWidget {
  Q_OBJECT

 public:
  SendersWindow(window::WindowModel& model, QWidget* parent = nullptr);

  // Reads the model's list again, keeping the chosen sender chosen.
  void Refresh();

 private:
  // The address of the chosen row; false when none is chosen.
  bool Chosen(std::uint32_t& address) const;

  window::WindowModel& model_;
  QTableWidget* table_;
  QPushButton* allow_;
  QPushButton* deny_;
  QPushButton* remove_;
};

}  // namespace zeltrak::ui::qt
