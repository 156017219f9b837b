#pragma once
// Text that came from a file as bytes and must go back as the same bytes.
// The board's files are plain 8-bit text; a user may have edited them in any
// code page. Valid UTF-8 reads as its characters; every byte that is not
// part of valid UTF-8 is kept as one stand-in character (U+DC80 + byte, a
// lone low surrogate, as Python's "surrogateescape" does), which turns back
// into that byte when written. So a file read and written unchanged keeps
// every byte, and what the user types is written as UTF-8.
#include <QByteArray>
#include <QString>

namespace razo {

QString textFromBytes(const QByteArray& bytes);
QByteArray bytesFromText(const QString& text);

} // namespace razo
