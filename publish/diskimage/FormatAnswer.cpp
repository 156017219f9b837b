#include "publish/diskimage/FormatAnswer.h"

namespace razo {

namespace {

// The character after the first `open` when the text holds every one of
// `open`, '/', `close` and '?'.
std::optional<QChar> letterAfter(const QString& text, QChar open, QChar close)
{
    if (!text.contains(open) || !text.contains(u'/') || !text.contains(close) || !text.contains(u'?'))
        return std::nullopt;
    const qsizetype at = text.indexOf(open) + 1;
    if (at >= text.size())
        return std::nullopt;
    return text.at(at);
}

} // namespace

std::optional<QChar> detectFormatAnswer(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.contains(QStringLiteral("Y/N")) || text.contains(QStringLiteral("[Y(")))
        return QChar(u'Y');
    if (text.contains(QStringLiteral("S/N")))
        return QChar(u'S');
    if (text.contains(QStringLiteral("E/H")))
        return QChar(u'E');
    if (auto letter = letterAfter(text, u'(', u')'))
        return letter;
    return letterAfter(text, u'[', u']');
}

} // namespace razo
