#pragma once
// The fixed text area of a reference window: read-only, no wrap, no scroll bars.

#include <string>
#include <vector>

class QPlainTextEdit;
class QWidget;

namespace zeltrak::ui {

QPlainTextEdit* MakeReferenceMemo(QWidget& window, const std::vector<std::string>& lines);

// The window font: the closest Debian match to "MS Sans Serif" 11 px.
void ApplyWindowFont(QWidget& widget);

}  // namespace zeltrak::ui
