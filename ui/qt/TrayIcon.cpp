#include "ui/qt/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "ui/qt/ErrorBox.h"
#include "ui/qt/MainWindow.h"
#include "window/TrayLayout.h"
#include "window/WindowModel.h"

namespace zeltrak::ui::qt {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A round badge with a Z: grey while nothing is received, green while listening, red while
// the datagrams steer the desktop; drawn, so it needs no theme.
QIcon IconFor(window::TrayLook look) {
  QColor colour(0x80, 0x80, 0x80);
  if (look == window::TrayLook::kListening) colour = QColor(0x1e, 0x8c, 0x3c);
  if (look == window::TrayLook::kSteering) colour = QColor(0xc8, 0x20, 0x20);
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(size * 2 / 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Z"));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

bool TrayIcon::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

TrayIcon::TrayIcon(MainWindow& mainWindow)
    : QObject(&mainWindow), mainWindow_(mainWindow), menu_(new QMenu(&mainWindow)) {
  icon_ = new QSystemTrayIcon(this);
  window::WindowModel& model = mainWindow_.Model();
  connect(menu_->addAction(Text(window::kTrayShowWindow)), &QAction::triggered, this,
          [this] { mainWindow_.ShowFromTray(); });
  cursorControl_ = menu_->addAction(Text(window::kTrayCursorControl));
  cursorControl_->setCheckable(true);
  connect(cursorControl_, &QAction::triggered, this, [&model](bool on) {
    RunGuarded([&model, on] { model.SetCursorControl(on); });
  });
  mappings_ = menu_->addAction(Text(window::kTrayMappings));
  mappings_->setEnabled(false);
  connect(mappings_, &QAction::triggered, this, [this] {
    if (openMappings_) RunGuarded(openMappings_);
  });
  menu_->addSeparator();
  // Leaves the event loop; the program's end releases what Zeltrak holds, as every end does.
  connect(menu_->addAction(Text(window::kTrayQuit)), &QAction::triggered, this,
          [] { QApplication::quit(); });
  icon_->setContextMenu(menu_);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
      mainWindow_.ShowFromTray();
    }
  });
  model.SetTrayObserver([this](const window::TrayState& state) { Show(state); });
  Show(model.Tray());
  icon_->show();
}

TrayIcon::~TrayIcon() { mainWindow_.Model().SetTrayObserver(nullptr); }

void TrayIcon::SetMappingsHook(std::function<void()> open) {
  openMappings_ = std::move(open);
  mappings_->setEnabled(static_cast<bool>(openMappings_));
}

void TrayIcon::Show(const window::TrayState& state) {
  // Set only when it changed: a new icon makes the tray host redraw.
  const window::TrayLook look = window::LookOf(state);
  if (!lookShown_ || *lookShown_ != look) {
    icon_->setIcon(IconFor(look));
    lookShown_ = look;
  }
  icon_->setToolTip(QString::fromStdString(window::TrayToolTip(state)));
  cursorControl_->setChecked(state.cursorControl);
}

}  // namespace zeltrak::ui::qt
