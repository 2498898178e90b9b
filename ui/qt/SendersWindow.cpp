#include "ui/qt/SendersWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdint>

#include "net/SenderFilter.h"
#include "ui/qt/ErrorBox.h"
#include "window/SendersLayout.h"
#include "window/WindowModel.h"

namespace zeltrak::ui::qt {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SendersWindow::SendersWindow(window::WindowModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model) {
  setWindowTitle(Text(window::kSendersTitle));
  resize(window::kSendersClientWidth, window::kSendersClientHeight);
  table_ = new QTableWidget(0, 3, this);
  table_->setAccessibleName(Text(window::kSendersTitle));
  QStringList columns;
  for (const std::string_view column : window::kSendersColumns) columns << Text(column);
  table_->setHorizontalHeaderLabels(columns);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  allow_ = new QPushButton(Text(window::kAllowText), this);
  deny_ = new QPushButton(Text(window::kDenyText), this);
  remove_ = new QPushButton(Text(window::kRemoveText), this);
  for (QPushButton* button : {allow_, deny_, remove_}) button->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(allow_);
  buttons->addWidget(deny_);
  buttons->addWidget(remove_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addLayout(buttons);

  const auto onChosen = [this](auto act) {
    return [this, act] {
      std::uint32_t address = 0;
      if (Chosen(address)) RunGuarded([&] { act(address); });
    };
  };
  connect(allow_, &QPushButton::clicked, this, onChosen([this](std::uint32_t address) {
            model_.SenderDecided(address, window::SenderDecision::kAllowed);
          }));
  connect(deny_, &QPushButton::clicked, this, onChosen([this](std::uint32_t address) {
            model_.SenderDecided(address, window::SenderDecision::kDenied);
          }));
  connect(remove_, &QPushButton::clicked, this,
          onChosen([this](std::uint32_t address) { model_.SenderForgotten(address); }));
  Refresh();
}

bool SendersWindow::Chosen(std::uint32_t& address) const {
  const QList<QTableWidgetItem*> chosen = table_->selectedItems();
  if (chosen.isEmpty()) return false;
  const QTableWidgetItem* first = table_->item(chosen.front()->row(), 0);
  if (first == nullptr) return false;
  address = first->data(Qt::UserRole).toUInt();
  return true;
}

void SendersWindow::Refresh() {
  std::uint32_t keep = 0;
  const bool kept = Chosen(keep);
  const std::vector<window::KnownSender> senders = model_.KnownSenders();
  table_->setRowCount(static_cast<int>(senders.size()));
  for (int row = 0; row < static_cast<int>(senders.size()); ++row) {
    const window::KnownSender& sender = senders[static_cast<std::size_t>(row)];
    auto* address = new QTableWidgetItem(QString::fromStdString(net::IPv4Text(sender.address)));
    address->setData(Qt::UserRole, QVariant::fromValue(sender.address));
    table_->setItem(row, 0, address);
    table_->setItem(row, 1,
                    new QTableWidgetItem(Text(sender.decision == window::SenderDecision::kAllowed
                                                  ? window::kAllowedText
                                                  : window::kDeniedText)));
    table_->setItem(
        row, 2, new QTableWidgetItem(QString::fromStdString(window::LastSeenText(sender.lastSeen))));
    if (kept && sender.address == keep) table_->selectRow(row);
  }
  table_->resizeColumnsToContents();
}

}  // namespace zeltrak::ui::qt
