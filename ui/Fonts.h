#pragma once
// The designed fonts, mapped to the closest metric matches Debian ships (Liberation Sans
// for Arial and the sans-serif bitmap fonts), at the designed pixel heights.

#include <QColor>
#include <QFont>

namespace zeltrak::ui {

QFont WindowFont();   // "MS Sans Serif" 11 px
QFont ArialFont13();  // "Arial" 13 px
QFont SmallFont9();   // "Small Fonts" 9 px
QFont LogFont();      // "Arial" 11 px

inline const QColor kValueColour{0x80, 0x00, 0x00};  // maroon
inline const QColor kLogColour{0x00, 0x00, 0x80};    // navy

}  // namespace zeltrak::ui
