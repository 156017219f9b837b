#pragma once
// The answer to the formatter's first question, read from what it printed.
#include <QChar>
#include <QString>

#include <optional>

namespace razo {

// The first rule that matches: empty text → none; "Y/N" → 'Y'; "[Y(" → 'Y';
// "S/N" → 'S'; "E/H" → 'E'; all of "(/)?" → the character after the first
// '('; all of "[/]?" → the character after the first '['; otherwise none.
std::optional<QChar> detectFormatAnswer(const QString& text);

} // namespace razo
