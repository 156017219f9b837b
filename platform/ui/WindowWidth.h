#pragma once
// Widths that keep what a window manager or a label would cut readable: the
// caption in the title bar, and the lines of a message that hold a path.
#include <QString>

class QFont;

namespace razo {

// The width a window needs so that the title bar shows `caption` whole
// beside the window manager's icon and buttons.
int widthShowingCaption(const QString& caption);

// The width of the widest line of `text` that holds a path (a word that
// begins with '/' or '\'), in `font`; 0 when no line does. A label at least
// this wide never breaks such a line, so no name is split.
int widestPathLine(const QString& text, const QFont& font);

} // namespace razo
