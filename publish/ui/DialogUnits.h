#pragma once
// Dialog sizes are given in dialog units: a quarter of the font's average
// character width across, an eighth of its height down.
#include <QFontMetrics>
#include <QSize>
#include <QWidget>

namespace razo {

inline QSize dialogUnitsToPixels(const QWidget& widget, int widthUnits, int heightUnits)
{
    const QFontMetrics metrics(widget.font());
    return {widthUnits * metrics.averageCharWidth() / 4, heightUnits * metrics.height() / 8};
}

} // namespace razo
