#pragma once
// The designed fonts, mapped to the closest metric matches Debian ships (Liberation Sans
// for Arial and the sans-serif bitmap fonts), at the designed pixel heights, and the designed
// colours.

#include <QColor>
#include <QFont>

#include "window/Layout.h"

namespace zeltrak::ui::qt {

QFont FontFor(window::Font font);
QColor ColourFor(window::Colour colour);

}  // namespace zeltrak::ui::qt
