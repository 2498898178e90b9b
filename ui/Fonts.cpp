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
QFont ArialFont13() { return SansAtPixels(13); }
QFont SmallFont9() { return SansAtPixels(9); }
QFont LogFont() { return SansAtPixels(11); }

}  // namespace zeltrak::ui
