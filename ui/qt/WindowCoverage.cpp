#include "ui/qt/WindowCoverage.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>

namespace zeltrak::ui::qt {

WindowCoverage* WindowCoverage::Instance() {
  static WindowCoverage* const instance = [] {
    auto* coverage = new WindowCoverage;  // lives as long as the program
    QCoreApplication::instance()->installNativeEventFilter(coverage);
    return coverage;
  }();
  return instance;
}

void WindowCoverage::Watch(QWindow* window) {
  if (window == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  WindowCoverage* const coverage = Instance();
  const quintptr id = window->winId();
  if (coverage->watched_.contains(id)) return;
  coverage->watched_.insert(id);
  xcb_connection_t* const connection = x11->connection();
  const auto window_id = static_cast<xcb_window_t>(id);
  // Added to the events Qt asked for, which stay as they are.
  const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
      xcb_get_window_attributes_reply(connection,
                                      xcb_get_window_attributes(connection, window_id), nullptr),
      &std::free);
  if (!attributes) return;
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
  xcb_change_window_attributes(connection, window_id, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);
}

bool WindowCoverage::Covered(const QWindow* window) {
  if (window == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  return Instance()->covered_.contains(window->winId());
}

bool WindowCoverage::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) return false;
  const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
  const quintptr id = visibility->window;
  if (!watched_.contains(id)) return false;
  if (visibility->state == XCB_VISIBILITY_FULLY_OBSCURED) {
    covered_.insert(id);
    return false;
  }
  if (covered_.remove(id)) {
    // What was skipped while covered is drawn now: X sends expose events only for the parts
    // that come into view, and Qt answers those from the window's last picture. An update of
    // the window alone leaves out its opaque children, so each gets one.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowHandle() != nullptr && top->windowHandle()->winId() == id) {
        top->update();
        for (QWidget* child : top->findChildren<QWidget*>()) child->update();
      }
    }
  }
  return false;
}

}  // namespace zeltrak::ui::qt
