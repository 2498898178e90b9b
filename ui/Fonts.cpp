#include "ui/Fonts.h"

namespace zeltrak::ui {
namespace {

QFont SansAtPixels(int pixels) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

QFont WindowFont() { return SansAtPixels(11); }
QFont ArialFont13() {
  // Liberation Sans runs a few pixels wider than Arial at this size on this rasteriser; a
  // slightly tighter spacing keeps "X-Coordinate" inside its designed 73 pixels.
  QFont font = SansAtPixels(13);
  font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
  return font;
}
QFont SmallFont9() { return SansAtPixels(9); }
QFont LogFont() { return SansAtPixels(11); }

}  // namespace zeltrak::ui
