#include "ui/qt/Fonts.h"

namespace zeltrak::ui::qt {
namespace {

QFont SansAtPixels(int pixels) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

QFont FontFor(window::Font font) {
  switch (font) {
    case window::Font::kArial13: {
      // Liberation Sans runs a few pixels wider than Arial at this size on this rasteriser; a
      // slightly tighter spacing keeps "X-Coordinate" inside its designed 73 pixels.
      QFont arial = SansAtPixels(13);
      arial.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
      return arial;
    }
    case window::Font::kSmall9:
      return SansAtPixels(9);
    case window::Font::kWindow:
    case window::Font::kLog:
      break;
  }
  return SansAtPixels(11);
}

QColor ColourFor(window::Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

}  // namespace zeltrak::ui::qt
