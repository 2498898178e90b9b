#pragma once
// Whether X reports a top-level window as wholly covered by other windows. Qt keeps painting a
// covered window on X11 (only an unmapped one counts as not exposed), so a view that repaints
// often asks this to skip work nobody sees. Where the display is not X11, or a compositor
// keeps every window's picture, no window is ever reported covered.

#include <QAbstractNativeEventFilter>
#include <QSet>

class QWindow;

namespace zeltrak::ui::qt {

class WindowCoverage final : public QAbstractNativeEventFilter {
 public:
  // Asks X for the visibility changes of `window` (a shown top-level window); once per window.
  static void Watch(QWindow* window);
  static bool Covered(const QWindow* window);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  static WindowCoverage* Instance();
  QSet<quintptr> watched_;
  QSet<quintptr> covered_;
};

}  // namespace zeltrak::ui::qt
