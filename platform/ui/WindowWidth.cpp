#include "platform/ui/WindowWidth.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

namespace razo {

namespace {

// Title bars commonly hold an icon and three buttons, each about two lines
// of text high and wide, plus padding on both sides.
constexpr int kTitleBarRoomInLines = 10;

bool holdsPath(QStringView line)
{
    for (QStringView word : line.split(u' ', Qt::SkipEmptyParts)) {
        while (!word.isEmpty() && (word.front() == u'[' || word.front() == u'"' || word.front() == u'('))
            word = word.mid(1);
        if (word.size() > 1 && (word.front() == u'/' || word.front() == u'\\'))
            return true;
    }
    return false;
}

} // namespace

int widthShowingCaption(const QString& caption)
{
    // Window managers draw captions in a bold title font; without a way to
    // ask for it, the font Qt itself uses for title bars stands in.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + kTitleBarRoomInLines * metrics.height();
}

int widestPathLine(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (holdsPath(line))
            widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    }
    // Rounding in the label's own text layout must not push the last
    // character to a line of its own.
    return widest > 0 ? widest + metrics.averageCharWidth() : 0;
}

} // namespace razo
